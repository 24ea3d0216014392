// The history on its own: steps are the changed bytes, undo and redo walk them, changes
// that are not the user's join the reference or the step before them.

#include "app/EditHistory.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// A non-negative fill sets every byte to that value. A negative fill (-1 in the tests) takes each
// byte from a Mersenne Twister seeded with `seed`, so the same seed rebuilds the same image.
cmcEeprom Filled(int fill, std::uint32_t seed) {
    cmcEeprom image(cmcEeprom::kImageSize);
    std::mt19937 random(seed);
    for (std::int32_t i = 0; i < image.Size(); ++i)
        image.Data()[i] = static_cast<std::uint8_t>(fill >= 0 ? fill : static_cast<int>(random() & 0xFF));
    return image;
}

// A change of a few scattered runs, as an edit, a bank shift or a paste makes.
void Scribble(cmcEeprom& image, std::mt19937& random) {
    // One to four runs, each 1 to 300 bytes long.
    const int runs = 1 + static_cast<int>(random() % 4);
    for (int r = 0; r < runs; ++r) {
        const std::int32_t length = 1 + static_cast<std::int32_t>(random() % 300);
        // The start is drawn below Size() - length, so a run always ends inside the image; this
        // needs an image larger than 300 bytes.
        const std::int32_t at = static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(image.Size() - length));
        for (std::int32_t i = 0; i < length; ++i) image.Data()[at + i] = static_cast<std::uint8_t>(random());
    }
}

TEST(EditHistory, UndoAllGivesTheStartAndRedoAllTheEndOnAnyImage) {
    for (int fill : {0x00, 0xFF, -1}) {
        SCOPED_TRACE(fill);
        cmcEeprom image = Filled(fill, 7);
        const cmcEeprom start = image;
        EditHistory history;
        history.Start(image);
        // Each fill gets its own seed: 100 for 0x00, 355 for 0xFF and 99 for the random image.
        std::mt19937 random(static_cast<std::uint32_t>(fill + 100));
        for (int step = 0; step < 50; ++step) {
            Scribble(image, random);
            history.Record(image, "step " + std::to_string(step), {});
        }
        const cmcEeprom end = image;
        // Undo returns nonzero until nothing is left, so the count of undos must equal StepCount;
        // this proves that every Record made exactly one step.
        std::size_t undone = 0;
        while (history.Undo(image)) ++undone;
        EXPECT_EQ(undone, history.StepCount());
        EXPECT_TRUE(image.Equals(start));
        while (history.Redo(image)) {}
        EXPECT_TRUE(image.Equals(end));
    }
}

TEST(EditHistory, NamesNoChangeNewStepsAndWhereAStepHappened) {
    cmcEeprom image = Filled(0, 0);
    EditHistory history;
    history.Start(image);
    // An unchanged image is refused, so there is nothing to undo and the undo name is empty.
    EXPECT_FALSE(history.Record(image, "nothing", {})) << "an image without a change makes no step";
    EXPECT_FALSE(history.CanUndo());
    EXPECT_EQ(history.UndoName(), "");

    image.SetByte(10, 1);
    // This place is what the second Undo hands back below; the 3 and 4 make HasRows true there.
    ASSERT_TRUE(history.Record(image, "Edit", {"GI_Sheet_Radio", CellKey{}, 3, 4}));
    image.SetByte(20, 2);
    ASSERT_TRUE(history.Record(image, "Paste 5 rows", {}));
    EXPECT_EQ(history.UndoName(), "Paste 5 rows");
    history.Undo(image);
    EXPECT_EQ(history.UndoName(), "Edit");
    EXPECT_EQ(history.RedoName(), "Paste 5 rows");
    const StepPlace* place = history.Undo(image);
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->sheet, "GI_Sheet_Radio");
    EXPECT_TRUE(place->HasRows());
    // Undo returns nullptr once the first step has been undone.
    EXPECT_EQ(history.Undo(image), nullptr);

    // Redo puts "Edit" back. Recording "Bank Size" then drops the undone "Paste 5 rows", so two
    // steps remain and nothing can be redone.
    history.Redo(image);
    image.SetByte(30, 3);
    ASSERT_TRUE(history.Record(image, "Bank Size", {}));
    EXPECT_FALSE(history.CanRedo()) << "a new step after an undo ends what could be redone";
    EXPECT_EQ(history.StepCount(), 2u);
}

TEST(EditHistory, LiveChangesAreNoStepAndASavesPackingGoesWithTheStepBefore) {
    cmcEeprom image = Filled(-1, 3);
    const cmcEeprom start = image;
    EditHistory history;
    history.Start(image);

    // The increment wraps 0xFF to 0x00, so the byte differs whatever the random fill holds.
    image.SetByte(0x66, static_cast<std::uint8_t>(image.GetByte(0x66) + 1));  // a live value
    const std::int32_t live[] = {0x66};
    // Only address 0x66 is absorbed into the reference, so the following Record holds just the
    // byte at 0x100.
    history.AbsorbAt(image, live);
    image.SetByte(0x100, static_cast<std::uint8_t>(image.GetByte(0x100) + 1));  // the user's edit
    ASSERT_TRUE(history.Record(image, "Edit", {}));
    const cmcEeprom edited = image;
    history.Undo(image);
    EXPECT_EQ(image.GetByte(0x66), edited.GetByte(0x66)) << "the live value stays as the radio has it";
    EXPECT_EQ(image.GetByte(0x100), start.GetByte(0x100));
    history.Redo(image);

    // The save rewrites other bytes; undoing past it gives back the bytes from before.
    for (std::int32_t i = 0x2000; i < 0x2100; ++i) image.SetByte(i, 0x5A);
    // The 256 bytes written from 0x2000 join the "Edit" step instead of making a second one. Undo
    // therefore restores start everywhere except the absorbed byte 0x66.
    history.FoldIntoLast(image);
    EXPECT_EQ(history.StepCount(), 1u);
    const cmcEeprom saved = image;
    history.Undo(image);
    cmcEeprom expected = start;
    expected.SetByte(0x66, edited.GetByte(0x66));
    EXPECT_TRUE(image.Equals(expected));
    history.Redo(image);
    EXPECT_TRUE(image.Equals(saved));
}

// 100 one-byte steps, each with a long sheet link as its place. The average growth per step must
// stay under 512 bytes, far less than a copy of the image.
TEST(EditHistory, ASingleByteStepCostsBytesNotAnImage) {
    cmcEeprom image = Filled(0, 0);
    EditHistory history;
    history.Start(image);
    const std::size_t empty = history.MemoryBytes();
    for (int i = 0; i < 100; ++i) {
        image.SetByte(0x1000 + 7 * i, 0xAA);
        history.Record(image, "Edit", {"[St_ChBank]GI_Sheet_Mch_LMR_Mob,Bank 0", CellKey{}, 0, -1});
    }
    EXPECT_LT((history.MemoryBytes() - empty) / 100, 512u);
}

}  // namespace
