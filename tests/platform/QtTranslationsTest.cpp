// Qt's own texts in Russian: the menu of every kind of edit box the windows
// use, read-only ones included.
#include "platform/QtTranslations.h"
#include "support/RussianTexts.h"
#include "QtPrinting.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace tarvik {
namespace {

TEST(QtTranslations, EveryEditBoxMenuIsRussian)
{
    ASSERT_TRUE(installQtRussianTexts()) << "Qt's Russian texts (qt6-translations-l10n) are missing";
    EXPECT_TRUE(installQtRussianTexts()) << "installing twice is harmless";

    QLineEdit line(QStringLiteral("текст"));
    line.selectAll();
    QLineEdit readOnly(QStringLiteral("12.4.2006"));
    readOnly.setReadOnly(true);
    QPlainTextEdit memo(QStringLiteral("строка"));
    QTextEdit rich;
    const std::pair<const char*, std::unique_ptr<QMenu>> menus[] = {
        {"edit box", std::unique_ptr<QMenu>(line.createStandardContextMenu())},
        {"read-only edit box", std::unique_ptr<QMenu>(readOnly.createStandardContextMenu())},
        {"memo", std::unique_ptr<QMenu>(memo.createStandardContextMenu())},
        {"text box", std::unique_ptr<QMenu>(rich.createStandardContextMenu())},
    };
    for (const auto& [what, menu] : menus) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(menu->actions().isEmpty());
        EXPECT_EQ(testing::notRussianItems(menu), QStringList());
    }
    // The seven items, as the edit box shows them.
    QStringList texts;
    for (const QAction* action : menus[0].second->actions()) {
        if (!action->isSeparator())
            texts << action->text().section(u'\t', 0, 0).remove(u'&');
    }
    EXPECT_EQ(texts.size(), 7) << texts.join(u'|').toStdString();
}

}  // namespace
}  // namespace tarvik
