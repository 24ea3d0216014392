#pragma once
// The opening graphic's dot editor in Qt: the toolbar of the overlay, the drawing area, a
// preview at the radio's scale, and OK / Cancel. Every rule (tools, planes, colours,
// geometry) is the core editor's; the widgets forward the mouse and repaint the dots the
// editor reports as changed, and nothing else.

#include "values/PatternEditor.h"

#include <QDialog>
#include <QWidget>

class QAction;
class QPushButton;
class QToolBar;

class PatternDotArea : public QWidget {
public:
    PatternDotArea(PatternEditor& editor, QWidget* parent);
    QSize sizeHint() const override;
    void repaintDots(const std::vector<Dot>& dots);
    // Dots painted since the last reset (a paint of the whole area counts them all).
    int paintedDots() const { return paintedDots_; }
    void resetPaintCount() { paintedDots_ = 0; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    PatternEditor& editor_;
    QWidget* preview_ = nullptr;
    int paintedDots_ = 0;
    friend class PatternEditorDialog;
};

class PatternPreview : public QWidget {
public:
    PatternPreview(const PatternEditor& editor, QWidget* parent);
    QSize sizeHint() const override;
    QRect dotRect(int x, int y) const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    const PatternEditor& editor_;
};

class PatternEditorDialog : public QDialog {
public:
    PatternEditorDialog(PatternEditor& editor, QWidget* parent);
    PatternDotArea* area() const { return area_; }
    PatternPreview* preview() const { return preview_; }
    QToolBar* toolBar() const { return toolBar_; }
    // The toolbar's action for an item (0 Clear, 10 pen, 11 rectangle, 12 shift).
    QAction* item(int number) const;
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    PatternEditor& editor_;
    PatternDotArea* area_ = nullptr;
    PatternPreview* preview_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
