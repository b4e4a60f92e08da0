#include "plot_panel_harness.hpp"

#include <cmath>

#include "plot/scatter_item.hpp"
#include "plot/text_item.hpp"

namespace {

using files::Label;
using gui::PointRecord;
using namespace panel_test;

class LabelTest : public PanelTest {
protected:
    // The texts of the drawn notes, in order, after checking the (dot, note) pairs.
    std::vector<std::string> notes() const
    {
        const auto& items = panel->label_items();
        EXPECT_EQ(items.size() % 2, 0u);
        std::vector<std::string> texts;
        for (std::size_t i = 0; i + 1 < items.size(); i += 2) {
            const auto* dot = dynamic_cast<const plot::ScatterItem*>(items[i]);
            const auto* note = dynamic_cast<const plot::TextItem*>(items[i + 1]);
            EXPECT_NE(dot, nullptr);
            EXPECT_NE(note, nullptr);
            if (dot == nullptr || note == nullptr) {
                continue;
            }
            EXPECT_EQ(dot->zValue(), 50.0);
            EXPECT_EQ(note->zValue(), 50.0);
            EXPECT_TRUE(panel->box()->contains(dot));
            EXPECT_EQ(dot->points().size(), 1u);
            EXPECT_EQ(dot->points().at(0), note->viewPos());
            texts.push_back(note->text().toStdString());
        }
        return texts;
    }

    const plot::TextItem* note(std::size_t i) const
    {
        return dynamic_cast<const plot::TextItem*>(panel->label_items().at(2 * i + 1));
    }
};

TEST_F(LabelTest, AskLabelStoresTheTrimmedNoteOrNothingOnCancel)
{
    const PointRecord point{1, "Mic", 12.5, -3.0, std::nullopt};
    panel->ask_label(point);  // the queue is empty: cancelled
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, "Add label");
    EXPECT_EQ(asked[0].second, "Note (may be empty; the values are always shown):");
    EXPECT_TRUE(labels.empty());
    EXPECT_EQ(changes, 0);

    answers = {QStringLiteral(" \t two  words \n"), QStringLiteral("   "), QString()};
    for (int i = 0; i < 3; ++i) {
        panel->ask_label(point);
        EXPECT_EQ(changes, i + 1);  // one change per edit
    }
    EXPECT_EQ(labels, (files::LabelList{{1, 12.5, "two  words", std::nullopt},
                                        {1, 12.5, "", std::nullopt},
                                        {1, 12.5, "", std::nullopt}}));
}

TEST_F(LabelTest, OnlyImageLabelsKeepTheirRow)
{
    panel->set_curves({make_curve(0, "a", {1.0}, {2.0})}, "x", "y");
    panel->add_label({0, "a", 1.0, 2.0, std::nullopt}, "c");
    panel->set_image(image(3, "spec", {0.5, 1.5}, {100.0, 200.0}, {1, 2, 3, 4}), "t", "f", "dB");
    panel->add_label(panel->image_point(1, 0), "i");
    EXPECT_EQ(labels, (files::LabelList{{0, 1.0, "c", std::nullopt}, {3, 0.5, "i", 200.0}}));
    EXPECT_EQ(changes, 2);
}

TEST_F(LabelTest, RemoveLabelTakesTheFirstEqualRecord)
{
    labels = {{0, 1.0, "a", std::nullopt}, {1, 2.0, "b", std::nullopt}, {0, 1.0, "a", std::nullopt}};
    panel->remove_label(labels[2]);  // the list's own element, equal to the first
    EXPECT_EQ(labels, (files::LabelList{{1, 2.0, "b", std::nullopt}, {0, 1.0, "a", std::nullopt}}));
    EXPECT_EQ(changes, 1);
}

TEST_F(LabelTest, LabelsAreFoundAgainInTheDataShownNow)
{
    labels = {{0, 3.3, "", std::nullopt}, {1, 7.0, "", std::nullopt}};
    panel->set_curves({make_curve(0, "a", {1.0, 3.0, 5.0}, {10.0, 30.0, 50.0}),
                       make_curve(1, "b", {1.0, 3.0}, {-1.0, -3.0})},
                      "x", "y");
    EXPECT_EQ(panel->label_point(labels[0]), (PointRecord{0, "a", 3.0, 30.0, std::nullopt}));
    // Beyond the (shorter) data: the last sample.
    EXPECT_EQ(panel->label_point(labels[1]), (PointRecord{1, "b", 3.0, -3.0, std::nullopt}));

    // New data: the nearest new sample with its new value.
    panel->set_curves({make_curve(0, "a", {3.25, 3.5}, {-7.0, -8.0})}, "x", "y");
    EXPECT_EQ(panel->label_point(labels[0]), (PointRecord{0, "a", 3.25, -7.0, std::nullopt}));
    // Channel 1 hidden: neither found nor drawn, but kept.
    EXPECT_FALSE(panel->label_point(labels[1]));
    panel->draw_labels();
    EXPECT_EQ(notes().size(), 1u);
    EXPECT_EQ(labels.size(), 2u);

    // A label at 0 made on a linear axis lands on the first sample left on a log axis.
    const Label at_zero{0, 0.0, "", std::nullopt};
    panel->set_curves({make_curve(0, "a", {0.0, 10.0, 100.0}, {1.0, 2.0, 3.0})}, "f", "L", true);
    EXPECT_EQ(panel->label_point(at_zero)->x, 10.0);
}

TEST_F(LabelTest, ImageLabelsNeedTheImagesChannelAndARow)
{
    panel->set_image(image(1, "spec", {0.5, 1.5, 2.5}, {100.0, 200.0}, {1, 2, 3, 4, 5, 6}), "t",
                     "f", "dB");
    EXPECT_EQ(panel->label_point({1, 1.4, "", 180.0}), (PointRecord{1, "spec", 1.5, 200.0, 5.0}));
    EXPECT_EQ(panel->label_point({1, 1.0, "", 150.0}), (PointRecord{1, "spec", 0.5, 100.0, 1.0}));
    EXPECT_FALSE(panel->label_point({2, 1.5, "", 200.0}));  // another channel
    // A record without a row (only a file written elsewhere has one) is simply not shown.
    labels = {{1, 1.5, "no row", std::nullopt}, {1, 2.5, "", 100.0}};
    EXPECT_FALSE(panel->label_point(labels[0]));
    panel->draw_labels();
    EXPECT_EQ(notes(), (std::vector<std::string>{"2.5, 100: 3 dB"}));
    EXPECT_EQ(panel->label_near(2.5, 100.0), &labels[1]);
}

TEST_F(LabelTest, NotesShowTheValuesLineOfEachKindOfPoint)
{
    // A note is plain text: markup shows as typed.
    labels = {{0, 1234.5678, "", std::nullopt},
              {0, 1234.5678, "peak", std::nullopt},
              {0, 1234.5678, "<b>a & b</b>", std::nullopt}};
    panel->set_curves({make_curve(0, "a", {1234.5678}, {-12.3456})}, "x", "y");
    panel->draw_labels();
    EXPECT_EQ(notes(), (std::vector<std::string>{"1234.6: -12.35", "peak\n1234.6: -12.35",
                                                 "<b>a & b</b>\n1234.6: -12.35"}));

    labels = {{2, 0.5, "", 1000.0}};
    panel->set_image(image(2, "spec", {0.5, 1.5}, {1000.0, 2000.0}, {-42.1, 0, 0, 0}), "t", "f",
                     "dB");
    panel->draw_labels();
    EXPECT_EQ(notes(), (std::vector<std::string>{"0.5, 1000: -42.1 dB"}));

    labels = {{5, 125.0, "", 1.0}, {5, 250.0, "x", 0.0}};
    panel->set_image(image(5, "contrib", {125.0, 250.0}, {0.0, 1.0}, {-1.5, -2.25, -3.0, -4.0},
                           gui::RowNameMap{{1.0, "Input B"}}),
                     "f", "", "dB");
    panel->draw_labels();
    EXPECT_EQ(notes(), (std::vector<std::string>{"Input B, 125: -3 dB", "x\ncontrib, 250: -2.25 dB"}));
}

TEST_F(LabelTest, LabelNearCountsScreenPixelsStrictlyUnderTwenty)
{
    // A view of 64 pixels per unit on both axes, so that pixel offsets are exact in view units.
    // The axes take the room their tick texts need, so the view is set until the box keeps its
    // size.
    const double p = 1.0 / 64.0;
    panel->set_curves({make_curve(0, "a", {0.0, 1.0, 2.0}, {0.0, 1.0, 2.0}),
                       make_curve(1, "b", {0.0, 1.0}, {3.0, 1.0 + 10.0 * p})},
                      "x", "y");
    const auto set_exact_view = [&] {
        for (int i = 0; i < 4; ++i) {
            set_view(0.0, panel->box()->size().width() * p, 0.0, panel->box()->size().height() * p);
        }
    };
    set_exact_view();
    ASSERT_EQ(panel->box()->viewPixelSize(), QPointF(p, p));
    labels = {{0, 1.0, "", std::nullopt}, {0, 1.0, "same", std::nullopt}};
    EXPECT_EQ(panel->label_near(1.0 + 19.0 * p, 1.0), &labels[0]);  // the earlier of two
    EXPECT_EQ(panel->label_near(1.0 - 20.0 * p, 1.0), nullptr);
    EXPECT_EQ(panel->label_near(1.0, 1.0 + 20.0 * p), nullptr);
    // Diagonally: 12 and 16 pixels make 20.
    EXPECT_EQ(panel->label_near(1.0 + 12.0 * p, 1.0 - 16.0 * p), nullptr);
    EXPECT_EQ(panel->label_near(1.0 + 12.0 * p, 1.0 - 15.5 * p), &labels[0]);

    // The nearest of several within reach wins, even when it comes later in the list.
    labels = {{0, 1.0, "", std::nullopt}, {1, 1.0, "", std::nullopt}};
    EXPECT_EQ(panel->label_near(1.0, 1.0 + 7.0 * p), &labels[1]);
    EXPECT_EQ(panel->label_near(1.0, 1.0 + 3.0 * p), &labels[0]);
    EXPECT_EQ(panel->label_near(1.0, 1.0 + 5.0 * p), &labels[0]);  // a tie: the earlier

    // A label whose curve is not drawn never counts: the click right on its old place finds
    // the other label 10 pixels away.
    panel->set_curves({make_curve(0, "a", {0.0, 1.0, 2.0}, {0.0, 1.0, 2.0})}, "x", "y");
    set_exact_view();
    EXPECT_EQ(panel->label_near(1.0, 1.0 + 10.0 * p), &labels[0]);
    EXPECT_EQ(panel->label_near(1.0, 1.0 + 25.0 * p), nullptr);
}

TEST_F(LabelTest, NotesFlipBelowTheirPointInTheTopFifthOfTheView)
{
    labels = {{0, 1.0, "", std::nullopt}, {0, 2.0, "", std::nullopt}, {0, 3.0, "", std::nullopt}};
    panel->set_curves({make_curve(0, "a", {1.0, 2.0, 3.0}, {9.0, 8.0, 2.0})}, "x", "y");
    set_view(0.0, 4.0, 0.0, 10.0);
    panel->draw_labels();
    const QPointF above(0.0, 1.15);
    const QPointF below(0.0, -0.15);
    EXPECT_EQ(note(0)->anchor(), below);  // 9 > 10 - 2
    EXPECT_EQ(note(1)->anchor(), above);  // exactly on the line stays above
    EXPECT_EQ(note(2)->anchor(), above);
    // A view change by code re-places the notes at once, without a redraw.
    const auto drawn = panel->label_items();
    set_view(0.0, 4.0, -8.0, 2.5);  // top fifth: above 0.4
    EXPECT_EQ(panel->label_items(), drawn);
    EXPECT_EQ(note(0)->anchor(), below);
    EXPECT_EQ(note(1)->anchor(), below);
    EXPECT_EQ(note(2)->anchor(), below);
    set_view(0.0, 4.0, 0.0, 100.0);
    EXPECT_EQ(note(0)->anchor(), above);
    EXPECT_EQ(note(2)->anchor(), above);
}

TEST_F(LabelTest, EachRedrawRebuildsTheLabelItems)
{
    labels = {{0, 1.0, "a", std::nullopt}};
    panel->set_curves({make_curve(0, "a", {1.0}, {1.0})}, "x", "y");
    EXPECT_EQ(notes(), (std::vector<std::string>{"a\n1: 1"}));
    labels.push_back({0, 1.0, "b", std::nullopt});
    EXPECT_EQ(notes().size(), 1u);  // an edit alone draws nothing
    panel->set_curves({make_curve(0, "a", {1.0}, {2.0})}, "x", "y");
    EXPECT_EQ(notes(), (std::vector<std::string>{"a\n1: 2", "b\n1: 2"}));
    panel->set_curves({}, "", "");
    EXPECT_TRUE(panel->label_items().empty());
    EXPECT_EQ(labels.size(), 2u);
}

}  // namespace
