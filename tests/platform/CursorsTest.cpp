// The database-busy pointer.
#include "platform/Cursors.h"

#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

using namespace tarvik;

namespace {

TEST(Cursors, SqlWaitPointerIsDrawnWithItsHotSpotInTheMiddle)
{
    const QCursor cursor = sqlWaitCursor();
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor.hotSpot(), QPoint(16, 16));
    const QImage image = cursor.pixmap().toImage();
    ASSERT_EQ(image.size(), QSize(32, 32));
    int opaque = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            opaque += qAlpha(image.pixel(x, y)) > 128;
    EXPECT_GT(opaque, 100);            // the hourglass and the letters are there
    EXPECT_LT(opaque, 32 * 32 / 2);    // on a see-through ground
    EXPECT_EQ(qAlpha(image.pixel(0, 31)), 0);
}

}  // namespace
