// The program's pictures and texts as the information screens, the help
// page and the desktop entry use them.
#include "assets/Assets.h"
#include "platform/Cp1251.h"
#include "platform/Jpeg.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace tarvik {
namespace {

// Reads a file of the source tree, its path given relative to TARVIK_SOURCE_DIR, and decodes it as
// UTF-8. A failed open is recorded here without stopping the test, so the caller then goes on with
// an empty string.
QString sourceFile(const char* relative)
{
    // The macro has to be a string literal, because it is glued to the "/" before QStringLiteral
    // sees it.
    QFile file(QStringLiteral(TARVIK_SOURCE_DIR "/") + QString::fromLatin1(relative));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relative;
    return QString::fromUtf8(file.readAll());
}

// Only the plain blank counts: a tab or a no-break space ends the count. A line made of blanks
// alone gives its whole length, an empty line gives 0.
int leadingBlanks(const QString& line)
{
    int count = 0;
    // The size test comes first and keeps the index inside the string when the line is all blanks.
    while (count < line.size() && line[count] == QLatin1Char(' '))
        ++count;
    return count;
}

// The lengths of every run of two or more blanks, in order.
QList<int> blankRuns(const QString& text)
{
    QList<int> runs;
    // The pattern is greedy, so a run is reported once at its full length: "a  b   c" gives 2 and
    // 3. Single blanks between words do not match and are left out.
    const QRegularExpression run(QStringLiteral(" {2,}"));
    for (auto it = run.globalMatch(text); it.hasNext();)
        runs.append(int(it.next().capturedLength()));
    return runs;
}

TEST(InfoAssets, LicenceHas76LinesOf120CharactersAtMostWith20Blank)
{
    const QStringList lines = assets::licenceLines();
    // A wrong count ends the test here, so first() and last() below are not called on an empty
    // list.
    ASSERT_EQ(lines.size(), 76);
    // A null QString equals an empty one, so this counts lines without any character. A line
    // holding a blank would not be counted.
    EXPECT_EQ(lines.count(QString()), 20);
    for (const QString& line : lines) {
        EXPECT_LE(line.size(), 120) << line.toStdString();
        // Each entry becomes one row of the licence screen, so a line break or a tab inside an
        // entry would not fit that layout.
        EXPECT_FALSE(line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\t'))) << line.toStdString();
    }
    EXPECT_FALSE(lines.first().isEmpty());
    EXPECT_FALSE(lines.last().isEmpty());
}

TEST(InfoAssets, EveryTextFitsTheWindows1251Repertoire)
{
    const assets::AuthorTexts& author = assets::authorTexts();
    QStringList texts = assets::licenceLines() + assets::aboutMemoLines();
    texts << assets::aboutSentence() << author.fullName << author.studyLine << author.email << author.maker
          << author.rightsNotice << author.signature;
    // One text outside the repertoire does not stop the loop; each offending text is printed in
    // the same run.
    for (const QString& text : texts)
        EXPECT_TRUE(isWindows1251(text)) << text.toStdString();
}

TEST(InfoAssets, AuthorTextsAreFilledAndTheStudyLineEndsWithAColon)
{
    const assets::AuthorTexts& author = assets::authorTexts();
    // Trimming first makes a text of nothing but blanks count as missing.
    for (const QString& text : {author.fullName, author.studyLine, author.email, author.maker, author.rightsNotice,
                                author.signature})
        EXPECT_FALSE(text.trimmed().isEmpty());
    EXPECT_TRUE(author.studyLine.endsWith(QLatin1Char(':')));
    EXPECT_TRUE(author.rightsNotice.contains(QStringLiteral("2004")) && author.rightsNotice.contains(QStringLiteral("2006")));
    // The maker's name is repeated inside the notice and the signature, so a change of one text
    // without the others fails here.
    EXPECT_TRUE(author.rightsNotice.contains(author.maker));
    EXPECT_TRUE(author.signature.contains(author.maker));
}

TEST(InfoAssets, EmailIsAReservedExampleAddressAndTheSameEverywhere)
{
    const QString email = assets::authorTexts().email;
    // The anchors make the pattern cover the whole string, so a capital letter, a surrounding
    // blank or a longer domain does not pass.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[a-z0-9._-]+@example\\.(com|org)$")).match(email).hasMatch())
        << email.toStdString();
    // The address must be the very end of the last licence line: a full stop or a blank after it
    // would fail.
    EXPECT_TRUE(assets::licenceLines().last().endsWith(email));
    EXPECT_TRUE(sourceFile("assets/help/Tarvik_v1.01.html").contains(email));
    // No other address sneaks in anywhere.
    const QRegularExpression anyAddress(QStringLiteral("[A-Za-z0-9._-]+@[A-Za-z0-9.-]+\\.[a-z]+"));
    // The licence lines are joined with a line break, which the pattern cannot cross, so the end
    // of one line and the start of the next are not read as one address.
    for (const QString& text : {assets::licenceLines().join(QLatin1Char('\n')), sourceFile("assets/help/Tarvik_v1.01.html")}) {
        // The match must end in a dot and letters, so a full stop that closes a sentence after the
        // address stays out of the captured text.
        for (auto it = anyAddress.globalMatch(text); it.hasNext();)
            EXPECT_EQ(it.next().captured(), email);
    }
}

TEST(InfoAssets, MemoHasTwelveLinesSetToTheRight)
{
    const QStringList lines = assets::aboutMemoLines();
    ASSERT_EQ(lines.size(), 12);
    for (int i : {0, 1, 2, 4, 5, 6, 7, 8, 9}) {
        const int blanks = leadingBlanks(lines[i]);
        EXPECT_TRUE(blanks == 59 || blanks == 60) << i << ": " << blanks;
    }
    EXPECT_EQ(lines[1].trimmed(), QString(60, QLatin1Char('-')));
    EXPECT_EQ(lines[2].trimmed(), QStringLiteral("Tarvik:"));
    EXPECT_EQ(lines[3], QString());
    EXPECT_EQ(lines[10], QStringLiteral(" "));
    EXPECT_EQ(lines[11], QString());
    EXPECT_EQ(lines[0].trimmed(), assets::authorTexts().rightsNotice);

    // Only the start and the end of each line are compared, so the gap between label and value is
    // free. The two blanks inside the first label are part of the expected text.
    const struct { int line; const char* label; const char* value; } pairs[] = {
        {4, "Версия  файла-", "1.01"},
        {5, "Версия продукта-", "1.00"},
        {6, "Автор-", "Morvek Soft"},
        {7, "Внутреннее имя-", "Tarvik"},
        {8, "Оригинальное имя файла-", "Tarvik.exe"},
        {9, "Дата разработки-", "Февраль 2006"},
    };
    for (const auto& pair : pairs) {
        const QString text = lines[pair.line].trimmed();
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(pair.label))) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QString::fromUtf8(pair.value))) << text.toStdString();
    }
}

TEST(InfoAssets, AboutSentenceOpensWith120BlanksAndHasRunsOf24And43)
{
    const QString sentence = assets::aboutSentence();
    // The same 120 blanks are also the first entry of blankRuns, which is why 120 is among the
    // lengths allowed below.
    EXPECT_EQ(leadingBlanks(sentence), 120);
    const QList<int> runs = blankRuns(sentence);
    EXPECT_TRUE(runs.contains(24));
    EXPECT_TRUE(runs.contains(43));
    // indexOf gives -1 for a missing length, and a missing 24 would pass this comparison alone.
    // The two contains checks above cover that case.
    EXPECT_LT(runs.indexOf(24), runs.indexOf(43));
    // blankRuns starts at two blanks, so "run <= 3" admits gaps of 2 or 3. Any other length means
    // that the spacing of the sentence has changed.
    for (int run : runs)
        EXPECT_TRUE(run <= 3 || run == 24 || run == 43 || run == 120) << run;
    EXPECT_TRUE(sentence.contains(QStringLiteral("Tarvik")));
    EXPECT_TRUE(sentence.contains(QStringLiteral("Тальминск")));
    EXPECT_TRUE(sentence.trimmed().endsWith(QLatin1Char('.')));
}

TEST(InfoAssets, PicturesDecodeAtTheirSizes)
{
    // These are the sizes of the pictures themselves. The screens may show them in labels of
    // another size, as the author screen does with its photo.
    const struct { const char* name; QByteArray jpeg; QSize size; } pictures[] = {
        {"splash", assets::splashJpeg(), QSize(640, 503)},
        {"author", assets::authorPhotoJpeg(), QSize(774, 491)},
        {"about", assets::aboutJpeg(), QSize(574, 337)},
    };
    for (const auto& picture : pictures) {
        const QImage image = decodeJpeg(picture.jpeg);
        // An undecodable picture ends the whole test, so the pictures after it in the table are
        // not looked at in that run.
        ASSERT_FALSE(image.isNull()) << picture.name;
        EXPECT_EQ(image.size(), picture.size) << picture.name;
        // Artwork, not a flat fill: many distinct colours.
        QSet<QRgb> colours;
        // Every seventh pixel both ways is enough: the smallest picture, 574 by 337, still gives
        // 82 x 49 = 4018 samples against the 1000 colours asked for.
        for (int y = 0; y < image.height(); y += 7)
            for (int x = 0; x < image.width(); x += 7)
                colours.insert(image.pixel(x, y));
        EXPECT_GT(colours.size(), 1000) << picture.name;
    }
}

TEST(InfoAssets, AboutPictureArrivesInSeveralScansEachTheFullSize)
{
    int scans = 0;
    QImage last;
    // The callback runs once for each image handed over. It counts them and keeps the latest, so
    // after the call "last" is the final state of the picture.
    const int delivered = decodeJpegProgressively(assets::aboutJpeg(), [&](const QImage& image) {
        ++scans;
        EXPECT_EQ(image.size(), QSize(574, 337));
        last = image;
    });
    // More than one scan shows that the picture really builds up in steps, which the About screen
    // relies on at its first showing.
    EXPECT_GT(scans, 1);
    EXPECT_EQ(delivered, scans);
    // The last scan must equal the one-step decoding pixel for pixel, so both ways of loading end
    // in the same picture.
    EXPECT_EQ(last, decodeJpeg(assets::aboutJpeg()));
}

TEST(InfoAssets, IconComesInEveryDesktopSize)
{
    const QIcon icon = assets::programIcon();
    ASSERT_FALSE(icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    // The list must hold each size exactly; a larger picture that could be scaled down does not
    // count.
    for (int side : {16, 22, 24, 32, 48, 64, 128, 256})
        EXPECT_TRUE(sizes.contains(QSize(side, side))) << side;
}

TEST(InfoAssets, ButtonGlyphsAreDrawnForTheirButtonsAndUnknownNamesGiveNothing)
{
    for (const char* name : {"exit", "add", "edit", "delete", "refresh", "first", "last"}) {
        const QPixmap pixmap = assets::glyph(QString::fromLatin1(name));
        ASSERT_FALSE(pixmap.isNull()) << name;
        // The size is taken without the screen's scale factor: a pixmap of 48 pixels at a ratio of
        // 2 counts as 24.
        const QSize logical = pixmap.deviceIndependentSize().toSize();
        EXPECT_GE(logical.width(), 24) << name;
        EXPECT_LE(logical.width(), 28) << name;
        EXPECT_EQ(logical.width(), logical.height()) << name;
        // A picture on a clear ground: both painted and transparent pixels.
        const QImage image = pixmap.toImage();
        int painted = 0;
        // The image is walked in its real pixels, not the logical ones. A pixel counts as painted
        // when it is more than half opaque, and the comparison adds 1 or 0.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                painted += qAlpha(image.pixel(x, y)) > 128;
        // For a glyph of 24 by 24, which is 576 pixels, more than 72 and fewer than 576 must be
        // painted. An empty picture and a filled square both fail.
        EXPECT_GT(painted, image.width() * image.height() / 8) << name;
        EXPECT_LT(painted, image.width() * image.height()) << name;
    }
    // An unknown name gives a null pixmap and not a substitute picture, so a caller can tell the
    // two apart.
    EXPECT_TRUE(assets::glyph(QStringLiteral("print")).isNull());
    // "first" and "last" are mirror images (up to the smoothing of their edges).
    const QImage first = assets::glyph(QStringLiteral("first")).toImage().mirrored(true, false);
    const QImage last = assets::glyph(QStringLiteral("last")).toImage();
    // The loops below read both images with the bounds of the first, so unequal sizes have to stop
    // the test.
    ASSERT_EQ(first.size(), last.size());
    // Only opacity is compared, not colour, and a difference up to 64 of 255 is put down to
    // smoothing.
    int different = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x)
            different += std::abs(qAlpha(first.pixel(x, y)) - qAlpha(last.pixel(x, y))) > 64;
    // Fewer than one pixel in fifty may differ: in a 24 by 24 image 576 / 50 gives 11, so at most
    // 10.
    EXPECT_LT(different, first.width() * first.height() / 50);
    // Without this check, one symmetrical picture used for both names would pass as its own mirror
    // image.
    EXPECT_NE(assets::glyph(QStringLiteral("first")).toImage(), last);
}

TEST(InfoAssets, HelpPageIsSelfContainedUtf8Html5)
{
    const QString page = sourceFile("assets/help/Tarvik_v1.01.html");
    // The doctype must be the first text of the page, while the end of the page is trimmed below
    // and may have a closing line break.
    EXPECT_TRUE(page.startsWith(QStringLiteral("<!DOCTYPE html>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<html lang=\"ru\">")));
    EXPECT_TRUE(page.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    EXPECT_TRUE(page.trimmed().endsWith(QStringLiteral("</html>")));
    // Nothing is fetched from the network; the only link out is the e-mail.
    EXPECT_FALSE(page.contains(QStringLiteral("http:")));
    EXPECT_FALSE(page.contains(QStringLiteral("https:")));
    // Without any "src=" the page cannot name a picture or script file to load, so it can be
    // opened from any folder.
    EXPECT_FALSE(page.contains(QStringLiteral("src=")));
    EXPECT_FALSE(page.contains(QStringLiteral("@import")));
    // The opening tags are counted without their closing bracket so that tags with attributes are
    // included. This compares numbers, not nesting.
    EXPECT_EQ(page.count(QStringLiteral("<section")), page.count(QStringLiteral("</section>")));
    EXPECT_EQ(page.count(QStringLiteral("<table")), page.count(QStringLiteral("</table>")));
}

TEST(InfoAssets, HelpPageExplainsEveryMenuCommandKeyAndMessage)
{
    const QString page = sourceFile("assets/help/Tarvik_v1.01.html");
    // Each text is searched for verbatim, with its case, blanks and punctuation. A phrase that the
    // page splits with a tag or a line break is not found, nor is one whose quotes are written as
    // entities. A doubled backslash here is a single one on the page.
    const char* required[] = {
        // menus and commands
        "Данные", "Поиск", "Сортировка", "Помощь", "О программе...", "Добавить", "Редактировать", "Удалить",
        "Обновить\\Восстановить", "Экспорт данных через буфер обмена", "Выход", "По Фамилии \\ Организации",
        "По № телефона", "По неполным данным", "По фамилии\\Организации", "По адресу", "Об Авторе...", "About...",
        "Лицензионное соглашение", "Заставка",
        // keys and mouse
        "<kbd>F1</kbd>", "<kbd>Del</kbd>", "<kbd>Ctrl</kbd>+<kbd>Del</kbd>", "Двойной щелчок", "Колесо мыши",
        // the program's messages
        "Запись не сушествует", "Нет такого Номера телефона", "Необходимо заполнить хотябы одно поле!!!",
        "Необходимо обязательно заполнить поля - \"Фамилия\" и \"№ телефона\"",
        "Разработчик этой программы, настоятельно рекомендует Вам не удалять записи",
        "Вы действительно хотите удалить активную запись?", "Delete record?", "Нет выборки!!!",
        "Данные успешно скопированы в буфер обмена.",
        "Вы действительно хотите поместить данные в буфер обмена?", "is not a valid integer value",
        "Invalid value for field", "Не балуйся...", "Для выхода попробуй кликнуть на фото. Удачи...",
        "Щёлкни на картинку...",
    };
    // The check does not stop at the first gap, so one run names every text that is missing.
    for (const char* text : required)
        EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << text;
}

TEST(InfoAssets, DesktopEntryNamesTheProgramInBothLanguagesAndValidates)
{
    const QString entry = sourceFile("assets/desktop/tarvik.desktop");
    // The entry is split into lines and whole lines are compared, so "Name=Tarvik" is not
    // satisfied by a longer name or by the same words inside "GenericName=".
    for (const char* line : {"[Desktop Entry]", "Type=Application", "Name=Tarvik",
                             "Name[ru]=Телефонный справочник Тальминска", "Exec=tarvik", "Icon=tarvik",
                             "Terminal=false", "Categories=Office;ContactManagement;"})
        EXPECT_TRUE(entry.split(QLatin1Char('\n')).contains(QString::fromUtf8(line))) << line;
    // Here only the key matters and its text is free. The line break in front makes sure that the
    // key opens a line.
    for (const char* key : {"GenericName=", "GenericName[ru]=", "Comment=", "Comment[ru]="})
        EXPECT_TRUE(entry.contains(QLatin1Char('\n') + QString::fromUtf8(key))) << key;

    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    // The skip leaves the test at this point, after the text checks above have run; a failure they
    // recorded still counts.
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate is not installed";
    QProcess check;
    check.start(validator, {QStringLiteral(TARVIK_SOURCE_DIR "/assets/desktop/tarvik.desktop")});
    // This is also false when the validator cannot be started, not only when it takes longer than
    // 30 seconds.
    ASSERT_TRUE(check.waitForFinished(30000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString();
}

}  // namespace
}  // namespace tarvik
