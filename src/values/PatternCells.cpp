// The opening graphic's cell: it shows the graphic's size and how many dots are set, opens
// the dot editor on Enter, and stores an accepted drawing. The editor's answer reaches the
// image the way a picked choice does (a commit of kind 2 whose text holds one '1' or '0'
// per dot), so a drawing taken by the dialog and a commit from elsewhere share one path.

#include "overlay/cmcCellObj.h"
#include "overlay/cmcGTex.h"
#include "values/CellDispatch.h"
#include "values/KeyCodes.h"
#include "values/PatternEditor.h"

#include <string>

namespace {

// The overlay's text with its "%d" placeholders replaced in order.
std::string Numbers(std::string text, std::initializer_list<int> values) {
    std::size_t from = 0;
    for (int v : values) {
        const std::size_t at = text.find("%d", from);
        if (at == std::string::npos) break;
        const std::string number = std::to_string(v);
        text.replace(at, 2, number);
        from = at + number.size();
    }
    return text;
}

// Stores the dots of a commit text; a text that is not one character per dot of this
// radio's graphic changes nothing.
void Commit(CellContext& c, cmcCellCapsule& r, const PatternLayout& layout, const std::string& text) {
    const std::optional<DotPlane> dots = PatternFromText(text, layout.columns, layout.rows);
    if (!dots) return;
    cmcEeprom& image = c.Image();
    const std::int32_t first = layout.at;
    std::string before;
    for (int i = 0; i < layout.StoredBytes(); ++i) before.push_back(static_cast<char>(image.GetByte(first + i)));
    StorePattern(image, layout, *dots);
    for (int i = 0; i < layout.StoredBytes(); ++i) {
        if (static_cast<char>(image.GetByte(first + i)) != before[static_cast<std::size_t>(i)]) {
            r.changeFlags |= kChangeImage;
            break;
        }
    }
}

CellResult PatternCell(CellContext& c, cmcCellCapsule& r, std::int32_t /*data*/) {
    const PatternLayout layout = PatternLayoutFor(c.ModelKind(), c.Image(), r.cell ? static_cast<std::int32_t>(r.cell->key.index) : 0);
    if (r.mode == CellMode::Pick) {
        Commit(c, r, layout, r.editText);
    } else if (r.mode == CellMode::Action && r.key == cellkey::kEnter && r.sheet && !r.printing) {
        PatternEditor editor(layout, LoadPattern(c.Image(), layout), PatternDotSize(c.Settings().fontSizePercentage));
        if (r.sheet->EditPattern(editor)) Commit(c, r, layout, editor.Text());
    }
    const DotPlane dots = LoadPattern(c.Image(), layout);
    r.displayText = Numbers(GTex().GetLine("GI_AppInd_CharacterEditorCell", 0),
                            {layout.columns, layout.rows, dots.Count()});
    return CellResult::None;
}

constexpr CellRow kRows[] = {Row("CL_CEdit", PatternCell)};

}  // namespace

std::span<const CellRow> PatternCellRows() { return kRows; }
