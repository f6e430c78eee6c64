// The export's clipboard text in both of its forms.
#include "platform/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

using namespace tarvik;

namespace {

TEST(Clipboard, TextIsPlacedAsUtf8AndAsWindows1251)
{
    const QString text = QStringLiteral("Телефон\tФамилия И О \\ Организация\t\r\n"
                                        "12345\tЁЛКИН А.Б. № 5 €\t\r\n");
    placeClipboardText(text);

    const QMimeData* placed = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->text(), text);
    EXPECT_EQ(QString::fromUtf8(placed->data(QStringLiteral("text/plain"))), text);

    const QByteArray cp1251 = placed->data(QStringLiteral("text/plain;charset=windows-1251"));
    ASSERT_EQ(cp1251.size(), text.size());
    EXPECT_TRUE(cp1251.startsWith("\xD2\xE5\xEB\xE5\xF4\xEE\xED\t"));
    EXPECT_TRUE(cp1251.endsWith("\xA8\xCB\xCA\xC8\xCD \xC0.\xC1. \xB9 5 \x88\t\r\n"));
}

TEST(Clipboard, EmptyTextReplacesWhatWasThere)
{
    placeClipboardText(QStringLiteral("прежнее"));
    placeClipboardText(QString());
    const QMimeData* placed = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(placed, nullptr);
    EXPECT_TRUE(placed->text().isEmpty());
    EXPECT_TRUE(placed->data(QStringLiteral("text/plain;charset=windows-1251")).isEmpty());
}

}  // namespace
