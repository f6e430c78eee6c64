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

// The second form is encoded in pieces of a megabyte: characters of two
// and three bytes fall across the pieces' edges.
TEST(Clipboard, ALongTextIsEncodedWholeInBothForms)
{
    QString text;
    for (int line = 0; text.size() < 1200000; ++line)
        text += QStringLiteral("%1\tЁЛКИН А.Б. № %2 €\t\r\n").arg(line).arg(line % 7);
    placeClipboardText(text);
    const QMimeData* placed = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->text(), text);
    const QByteArray cp1251 = placed->data(QStringLiteral("text/plain;charset=windows-1251"));
    ASSERT_EQ(cp1251.size(), text.size());
    EXPECT_EQ(QString::fromUtf8(placed->data(QStringLiteral("text/plain"))), text);
    EXPECT_EQ(cp1251.count('\xB9'), text.count(u'№'));
    EXPECT_EQ(cp1251.count('\x88'), text.count(u'€'));
    EXPECT_EQ(cp1251.count('\xA8'), text.count(u'Ё'));
}

// One form is held: the Windows-1251 form, once asked for, is the same
// bytes at each request, and UTF-8 comes back from it whole; a text with a
// character outside Windows-1251 keeps its UTF-8 and gives '?' there.
TEST(Clipboard, TheFormAskedForIsHeldAndTheOtherComesBackWhole)
{
    const struct {
        const char* what;
        QString text;
        bool held;
    } cases[] = {
        {"Windows-1251 letters", QStringLiteral("12\tЁЛКИН А.Б. № 5 €\t\r\n").repeated(70000), true},
        {"a character outside it", QStringLiteral("12\tЁЛКИН 日本 😀\t\r\n").repeated(70000), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        placeClipboardText(c.text);
        const QMimeData* placed = QGuiApplication::clipboard()->mimeData();
        ASSERT_NE(placed, nullptr);
        const QString windows1251 = QStringLiteral("text/plain;charset=windows-1251");
        const QByteArray first = placed->data(windows1251);
        const QByteArray second = placed->data(windows1251);
        EXPECT_EQ(first.constData() == second.constData(), c.held);
        EXPECT_EQ(first, second);
        EXPECT_EQ(first.count('?'), c.held ? 0 : 3 * 70000);  // a surrogate pair is one character
        EXPECT_EQ(first.count('\xA8'), 70000);  // Ё
        EXPECT_EQ(QString::fromUtf8(placed->data(QStringLiteral("text/plain"))), c.text);
        EXPECT_EQ(placed->data(windows1251), first);
        EXPECT_EQ(placed->text(), c.text);
    }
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
