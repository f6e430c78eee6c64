// CSV import into an existing store, all or nothing, and export back.
#include "errors/Error.h"
#include "store/sqlite/SqliteConnection.h"
#include "tools/QtPrinting.h"
#include "support/TempStore.h"
#include "tools/phonesdb/StoreFiles.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace tarvik::phonesdb {
namespace {

const QByteArray kHeader = "N,FIO,NT,Ndo,Nko,Ul,Comment,Ndd\n";

// Each test gets a fresh store holding one record, N=1. That record is why imports here number
// their rows from 2, why a row with N=1 counts as a duplicate, and why stored totals are one
// higher than the imported count.
class ImportExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        store.createWith({TempStore::row(1, QStringLiteral("ИВАНОВ И.П."), 20011, 12, 5, QStringLiteral("УЛ. ЛЕНИНА"))});
    }

    // Writes the bytes exactly as given, so a test controls line ends, byte order mark and invalid
    // sequences. Opening with WriteOnly truncates, so a second call with the same name replaces
    // the earlier file. The local QFile closes on return, which flushes the bytes before importCsv
    // reads the path.
    QString csvFile(const QByteArray& bytes, const QString& name = QStringLiteral("in.csv"))
    {
        const QString path = store.folder() + u'/' + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Serves as a snapshot of the whole store: two equal exports mean the same records and values
    // as far as CSV shows them. An Error from exportCsv passes through to the caller, which the
    // encoding test relies on.
    QByteArray exported(const QString& path, Encoding encoding = Encoding::Utf8)
    {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        exportCsv(path, encoding, out);
        return out.data();
    }

    TempStore store;
};

// All cases share one store, so a row that slipped in would show up in the comparison after its
// own case and in those that follow.
TEST_F(ImportExport, RefusesABadFileNamingLineAndFieldAndStoresNothing)
{
    // A valid row with a number the store lacks. Placed before a bad line, it proves that rows
    // already accepted are dropped too when a later line fails.
    const QByteArray good = "2,ПЕТРОВ А.В.,30522,3,,ПР. МИРА,,\n";
    // Widths count characters, not bytes: the 31 Cyrillic letters of the long name take 62 bytes
    // in UTF-8 but are reported as 31. A record with a quoted line break is reported at the line
    // where it starts. When two fields of a row are bad, the earlier column is named, so codes 1
    // and 127 together give the message for Comment, not Ndd.
    const struct {
        const char* name;
        // Rows holding a NUL are built with an explicit length, 16 or 15 bytes, because the plain
        // constructor stops at the first NUL. In the second, the octal escape takes at most three
        // digits, so the text is 1, NUL, 2. A changed row needs its length counted again.
        QByteArray csv;
        Encoding encoding;
        QString message;
    } cases[] = {
        {"empty file", "", Encoding::Utf8, QStringLiteral("строка 1: файл пуст, нет даже заголовка")},
        {"no header", good, Encoding::Utf8,
         QStringLiteral("строка 1: первая строка должна быть заголовком N,FIO,NT,Ndo,Nko,Ul,Comment,Ndd")},
        {"letter in a number", kHeader + good + "3,СИДОРОВ,12a,1,1,УЛ. МИРА,,\n", Encoding::Utf8,
         QStringLiteral("строка 3, поле NT: «12a» — не целое число от -2147483648 до 2147483647")},
        {"number beyond 32 bits", kHeader + "3,СИДОРОВ,12,2147483648,1,УЛ. МИРА,,\n", Encoding::Utf8,
         QStringLiteral("строка 2, поле Ndo: «2147483648» — не целое число от -2147483648 до 2147483647")},
        {"blank inside a number", kHeader + "3,СИДОРОВ,12,1,1 2,УЛ. МИРА,,\n", Encoding::Utf8,
         QStringLiteral("строка 2, поле Nko: «1 2» — не целое число от -2147483648 до 2147483647")},
        {"name over 30", kHeader + good + "3,АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭ,12,1,1,,,\n", Encoding::Utf8,
         QStringLiteral("строка 3, поле FIO: длина 31 больше ширины поля 30")},
        {"street over 40", kHeader + "3,X,12,1,1,УЛИЦА ОЧЕНЬ ДЛИННАЯ ДЛИННАЯ ДЛИННАЯ ДЛИНН,,\n", Encoding::Utf8,
         QStringLiteral("строка 2, поле Ul: длина 41 больше ширины поля 40")},
        {"Ndd over 2", kHeader + "3,X,12,1,1,,,ABC\n", Encoding::Utf8,
         QStringLiteral("строка 2, поле Ndd: длина 3 больше ширины поля 2")},
        {"character outside Windows-1251", kHeader + "3,X,12,1,1,УЛ. 漢,,\n", Encoding::Utf8,
         QStringLiteral("строка 2, поле Ul: знак «漢» (U+6F22) вне набора Windows-1251")},
        {"character beyond the first 65,536", kHeader + "3,ИВАНОВ \xF0\x9F\x98\x80,12,1,1,,,\n", Encoding::Utf8,
         QStringLiteral("строка 2, поле FIO: знак «\U0001F600» (U+1F600) вне набора Windows-1251")},
        {"not UTF-8", kHeader + "3,\xC8\xC2\xC0\xCD\xCE\xC2,12,1,1,,,\n", Encoding::Utf8,
         QStringLiteral("строка 2, поле FIO: байты не в кодировке UTF-8")},
        {"undefined Windows-1251 byte", kHeader + "3,X,12,1,1,,\x98,\n", Encoding::Windows1251,
         QStringLiteral("строка 2, поле Comment: байт 0x98 не определён в windows-1251")},
        {"number twice in the file", kHeader + good + "3,X,1,1,1,,,\n" + good, Encoding::Utf8,
         QStringLiteral("строка 4, поле N: номер 2 уже есть в строке 2")},
        {"number already stored", kHeader + good + "\"3\",X,1,1,1,,,\n1,Y,2,2,2,,,\n", Encoding::Utf8,
         QStringLiteral("строка 4, поле N: номер 1 уже есть в справочнике")},
        {"hexadecimal number already stored", kHeader + "$1,Y,2,2,2,,,\n", Encoding::Utf8,
         QStringLiteral("строка 2, поле N: номер 1 уже есть в справочнике")},
        {"too few columns", kHeader + good + "3,X,1,1,1,,\n", Encoding::Utf8,
         QStringLiteral("строка 3: полей 7, а нужно 8")},
        {"too many columns", kHeader + "3,X,1,1,1,,,,\n", Encoding::Utf8,
         QStringLiteral("строка 2: полей 9, а нужно 8")},
        {"bad quoting", kHeader + good + "3,X \"Y\",1,1,1,,,\n", Encoding::Utf8,
         QStringLiteral("строка 3: кавычка внутри поля без кавычек")},
        {"a quoted line break", kHeader + "4,Y,1,1,1,,,\n3,X,1,1,1,,\"две\nстроки\",\n", Encoding::Utf8,
         QStringLiteral("строка 3, поле Comment: «две\\nстроки» содержит управляющий знак \\n (код 10)")},
        {"a TAB inside a name", kHeader + "3,ИВАНОВ\tИ.,1,1,1,,,\n", Encoding::Utf8,
         QStringLiteral("строка 2, поле FIO: «ИВАНОВ\\tИ.» содержит управляющий знак \\t (код 9)")},
        {"a CR inside a street", kHeader + "3,X,1,1,1,\"УЛ.\rМИРА\",,\n", Encoding::Utf8,
         QStringLiteral("строка 2, поле Ul: «УЛ.\\rМИРА» содержит управляющий знак \\r (код 13)")},
        {"a NUL inside a name", kHeader + QByteArray("3,AB\0C,1,1,1,,,\n", 16), Encoding::Utf8,
         QStringLiteral("строка 2, поле FIO: «AB\\0C» содержит управляющий знак \\0 (код 0)")},
        {"codes 1 and 127", kHeader + "3,X,1,1,1,,\x01,\x7f\n", Encoding::Windows1251,
         QStringLiteral("строка 2, поле Comment: «\\x01» содержит управляющий знак \\x01 (код 1)")},
        {"code 127", kHeader + "3,X,1,1,1,,,\x7f\n", Encoding::Utf8,
         QStringLiteral("строка 2, поле Ndd: «\\x7f» содержит управляющий знак \\x7f (код 127)")},
        {"a NUL inside a number", kHeader + QByteArray("3,X,1\0002,1,1,,,\n", 15), Encoding::Utf8,
         QStringLiteral("строка 2, поле NT: «1\\02» — не целое число от -2147483648 до 2147483647")},
    };
    // Taken once before the loop, since no case may change the store.
    const QByteArray before = exported(store.path());
    for (const auto& c : cases) {
        const QString file = csvFile(c.csv);
        try {
            importCsv(file, store.path(), c.encoding);
            // A non-fatal failure, so the remaining cases still run and are named in the output.
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const Error& error) {
            EXPECT_EQ(error.message(), c.message) << c.name;
        }
        // Checked after every case, whether it threw or not, because a right message alone does
        // not show that the import was undone.
        EXPECT_EQ(exported(store.path()), before) << c.name << ": the store changed";
    }
}

TEST_F(ImportExport, RefusesAMissingFileOrStore)
{
    EXPECT_THROW(importCsv(store.folder() + QStringLiteral("/none.csv"), store.path(), Encoding::Utf8), Error);
    // The header alone is enough here, as the missing store is what must cause the refusal.
    const QString file = csvFile(kHeader);
    EXPECT_THROW(importCsv(file, store.folder() + QStringLiteral("/none.sqlite"), Encoding::Utf8), Error);
    // A refused import must not leave a new, empty store behind at the wrong path.
    EXPECT_FALSE(QFile::exists(store.folder() + QStringLiteral("/none.sqlite")));
}

TEST_F(ImportExport, ImportsAndExportsEveryKindOfValue)
{
    // Mixes CRLF and LF line ends and puts the rows out of order. The fields cover doubled quotes,
    // a comma inside quotes, a blank before a number, the hexadecimal 0x10, an empty N, a negative
    // number and the largest 32-bit value.
    const QByteArray csv = kHeader
                           + "3,\"ООО \"\"ВЕКТОР\"\"\",123,40,1,ПР. МИРА,\"склад, вход со двора\",01\r\n"
                             "2,петров а.в., 30522,0x10,,ул. садовая,,\n"
                             "\n"
                             ",Д'АРТАНЬЯН Ш.,-5,,,,,\n"
                             "4,ЁЛКИН Ё.Ё.,2147483647,,,Б-Р ПОБЕДЫ,\"\"\"\",\n";
    // Four records: the empty line between them is skipped and not counted.
    EXPECT_EQ(importCsv(csvFile(csv), store.path(), Encoding::Utf8), 4);
    // Rows come back ordered by N with the empty one first, and every line ends in CRLF. Numbers
    // are normalised, so 0x10 becomes 16 and the leading blank goes, while text is kept as it was:
    // lower case stays and Ndd keeps the zero of 01.
    EXPECT_EQ(exported(store.path()),
              QByteArray("N,FIO,NT,Ndo,Nko,Ul,Comment,Ndd\r\n"
                         ",Д'АРТАНЬЯН Ш.,-5,,,,,\r\n"
                         "1,ИВАНОВ И.П.,20011,12,5,УЛ. ЛЕНИНА,,\r\n"
                         "2,петров а.в.,30522,16,,ул. садовая,,\r\n"
                         "3,\"ООО \"\"ВЕКТОР\"\"\",123,40,1,ПР. МИРА,\"склад, вход со двора\",01\r\n"
                         "4,ЁЛКИН Ё.Ё.,2147483647,,,Б-Р ПОБЕДЫ,\"\"\"\",\r\n"));
}

TEST_F(ImportExport, SkipsTheByteOrderMarkOfUtf8)
{
    // If the mark were kept it would stick to the first column name and the header would no longer
    // match.
    EXPECT_EQ(importCsv(csvFile("\xEF\xBB\xBF" + kHeader + "2,Б,2,,,,,\n"), store.path(), Encoding::Utf8), 1);
    EXPECT_EQ(store.open()->count(), 2);
}

TEST_F(ImportExport, Windows1251FilesRoundTrip)
{
    // Ё, №, the angle quotes and the dash lie outside ASCII and have different bytes in the two
    // encodings, so reading with the wrong one would show.
    const QByteArray utf8 = kHeader + "2,ЁЛКИН Ё.Ё. №1,5,,,«ПР.» МИРА,—,\n";
    importCsv(csvFile(utf8), store.path(), Encoding::Utf8);
    const QByteArray cp1251 = exported(store.path(), Encoding::Windows1251);
    // The literal is split before the 1 because a hexadecimal escape takes in every hex digit that
    // follows it.
    EXPECT_TRUE(cp1251.contains("\xA8\xCB\xCA\xC8\xCD \xA8.\xA8. \xB9" "1"));  // ЁЛКИН Ё.Ё. №1

    TempStore other;
    other.createEmpty();
    const QString file = csvFile(cp1251, QStringLiteral("cp1251.csv"));
    // The second store starts empty, so both the fixture's record and the imported one arrive
    // through the Windows-1251 file.
    EXPECT_EQ(importCsv(file, other.path(), Encoding::Windows1251), 2);
    EXPECT_EQ(exported(other.path()), exported(store.path()));
}

TEST_F(ImportExport, ExportsEveryRecordWhateverAnotherProgramStoredInIt)
{
    importCsv(csvFile(kHeader + "2,Б,2,,,,,\n3,В,3,,,,,\n4,Г,4,,,,,\n5,Д,5,,,,,\n"), store.path(), Encoding::Utf8);
    {
        // Writes past the Store class, in its own block so that the connection is closed before
        // the export opens the file.
        SqliteConnection connection(store.path(), SQLITE_OPEN_READWRITE);
        connection.exec(QStringLiteral("UPDATE Phones SET N = 2.5 WHERE N = 2; UPDATE Phones SET NT = 'abc' WHERE N = 3;"
                                       "UPDATE Phones SET FIO = CAST(X'C328' AS TEXT) WHERE N = 4"));
    }
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    std::int64_t unreadable = 0;
    EXPECT_EQ(exportCsv(store.path(), Encoding::Utf8, out, &unreadable), 5);
    // Records 2, 3 and 4 have one damaged value each; all five are still written.
    EXPECT_EQ(unreadable, 3);
    // A number that is not a whole number is exported as an empty field. In the broken name, byte
    // C3 becomes U+FFFD and 28 stays as the bracket it is in ASCII. The record with N=2.5 loses
    // its number but keeps its place between 1 and 3.
    EXPECT_EQ(out.data(), QByteArray("N,FIO,NT,Ndo,Nko,Ul,Comment,Ndd\r\n"
                                                 "1,ИВАНОВ И.П.,20011,12,5,УЛ. ЛЕНИНА,,\r\n"
                                                 ",Б,2,,,,,\r\n"
                                                 "3,В,,,,,,\r\n"
                                                 "4,\xEF\xBF\xBD(,4,,,,,\r\n"
                                                 "5,Д,5,,,,,\r\n"));
}

TEST_F(ImportExport, ExportRefusesATextTheEncodingCannotCarry)
{
    std::unique_ptr<Store> opened = store.open();
    // The store itself takes characters that a CSV import would refuse, so such a record can only
    // be stopped at export.
    opened->insert(TempStore::row(7, QStringLiteral("漢字"), 1, 1, 1, QString()));
    // Closes the store before the export opens it by path.
    opened.reset();
    try {
        exported(store.path(), Encoding::Windows1251);
        ADD_FAILURE() << "exported";
    } catch (const Error& error) {
        EXPECT_EQ(error.message(), QStringLiteral("запись N=7, поле FIO: текст не записать в кодировке windows-1251"));
    }
    // The same record goes out in UTF-8, so the refusal depends on the chosen encoding and not on
    // the record.
    EXPECT_TRUE(exported(store.path(), Encoding::Utf8).contains("7,漢字,1,1,1,,,"));
}

}  // namespace
}  // namespace tarvik::phonesdb
