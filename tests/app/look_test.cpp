// The program's look: Fusion in light colours over a dark system, and its icon.

#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QPalette>
#include <QStyle>

#include <gtest/gtest.h>

#include <set>

#include "app/look.hpp"

namespace {

TEST(Look, FusionInLightColoursWhateverTheSystemUses)
{
    auto& application = *qobject_cast<QApplication*>(QCoreApplication::instance());
    // The palette belongs to the whole process, so it is put back at the end; otherwise later
    // tests would start from the dark one.
    const QPalette before = QApplication::palette();
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(20, 20, 20));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    QApplication::setPalette(dark);  // as a system in a dark scheme would give it

    app::set_look(application);

    EXPECT_EQ(QApplication::style()->name().toLower(), "fusion");
    const QPalette palette = QApplication::palette();
    // Lightness runs from 0 to 255. The dark palette set above has 30 for the window and 20 for
    // the base, so a palette left as it was fails here.
    EXPECT_GT(palette.color(QPalette::Window).lightness(), 200);
    EXPECT_GT(palette.color(QPalette::Base).lightness(), 200);
    EXPECT_LT(palette.color(QPalette::WindowText).lightness(), 60);
    EXPECT_LT(palette.color(QPalette::Text).lightness(), 60);
    EXPECT_FALSE(QApplication::windowIcon().isNull()) << "every window's icon";
    QApplication::setPalette(before);
}

TEST(Look, TheIconHoldsEverySizeOfItsPicture)
{
    QImageReader reader(QStringLiteral(":/app/orvane.ico"));
    ASSERT_TRUE(reader.canRead()) << reader.errorString().toStdString();
    std::set<int> sizes;
    // The reader starts on the first picture, so it is read before the first jump.
    do {
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(image.width(), image.height());
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << "a transparent corner";
        // Integer arithmetic picks a pixel inside the picture at any size: for 16 it is (8, 14).
        const QColor centre = image.pixelColor(image.width() / 2, image.height() * 9 / 10);
        EXPECT_GT(centre.blue(), 180) << "the blue ground near the foot, size " << image.width();
        EXPECT_EQ(centre.alpha(), 255);
        sizes.insert(image.width());
    } while (reader.jumpToNextImage());
    // Comparing the whole set catches a size that is absent as well as one that was not expected.
    EXPECT_EQ(sizes, std::set<int>({16, 24, 32, 48, 64, 256}));
    EXPECT_FALSE(app::program_icon().isNull());
}

}  // namespace
