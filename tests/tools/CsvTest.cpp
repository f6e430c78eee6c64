// Reading and writing CSV, and the Windows-1251 repertoire the files are
// checked against.
#include "errors/Error.h"
#include "tools/QtPrinting.h"
#include "tools/phonesdb/Csv.h"
#include "tools/phonesdb/TextEncoding.h"

#include <gtest/gtest.h>

namespace tarvik::phonesdb {
namespace {

// Feeds short byte strings to the CSV reader, the quoting function and the text encoders, and
// compares the exact bytes, line numbers and messages that come back. The reader is pulled one
// record at a time until next() returns false, and it throws Error on bad quoting. The quoting
// function is tested by itself and then by reading its output back. The encoders answer with an
// empty optional when a text or byte string does not fit, so those tests look for a missing value,
// not an exception.
struct ReadCase {
    const char* name;
    QByteArray input;
    std::vector<std::vector<QByteArray>> records;
    std::vector<std::int64_t> lines;  // where each record begins
};

std::vector<ReadCase> readCases()
{
    return {
        {"plain", "a,b,c\n1,2,3\n", {{"a", "b", "c"}, {"1", "2", "3"}}, {1, 2}},
        {"crlf and no final break", "a,b\r\n1,2", {{"a", "b"}, {"1", "2"}}, {1, 2}},
        {"lone cr", "a\r1\r", {{"a"}, {"1"}}, {1, 2}},
        {"empty fields", ",,\n", {{"", "", ""}}, {1}},
        {"trailing comma at the end", "a,", {{"a", ""}}, {1}},
        {"blank lines skipped", "\n\na\n\r\n\nb\n", {{"a"}, {"b"}}, {3, 6}},
        {"quoted comma", "\"x,y\",z\n", {{"x,y", "z"}}, {1}},
        {"doubled quotes", "\"ООО \"\"ВЕКТОР\"\"\"\n", {{"ООО \"ВЕКТОР\""}}, {1}},
        {"line breaks inside quotes", "\"one\ntwo\r\nthree\",x\nnext\n", {{"one\ntwo\r\nthree", "x"}, {"next"}}, {1, 4}},
        {"quoted empty", "\"\",\"\"\n", {{"", ""}}, {1}},
        {"blanks kept", " a , b \n", {{" a ", " b "}}, {1}},
    };
}

TEST(CsvReader, SplitsRecordsAndCountsLines)
{
    for (const ReadCase& c : readCases()) {
        CsvReader reader(c.input);
        CsvRecord record;
        std::vector<std::vector<QByteArray>> got;
        std::vector<std::int64_t> lines;
        while (reader.next(record)) {
            // The same record object is passed to each next() call, so its fields are copied out
            // before the following call refills it.
            std::vector<QByteArray> fields;
            for (const CsvField& field : record.fields)
                fields.push_back(field.bytes);
            got.push_back(fields);
            lines.push_back(record.line);
        }
        EXPECT_EQ(got, c.records) << c.name;
        EXPECT_EQ(lines, c.lines) << c.name;
    }
}

TEST(CsvReader, RefusesBadQuotingNamingTheLine)
{
    const struct {
        QByteArray input;
        QString message;
    } cases[] = {
        {"a\nb\"c\n", QStringLiteral("строка 2: кавычка внутри поля без кавычек")},
        {"a\n\"bc\"d\n", QStringLiteral("строка 2: после закрывающей кавычки нужна запятая или конец строки")},
        {"a\n\"b\nc\"x\n", QStringLiteral("строка 3: после закрывающей кавычки нужна запятая или конец строки")},
        {"a\n\nb,\"unterminated\nmore\n", QStringLiteral("строка 3: кавычка поля не закрыта до конца файла")},
    };
    for (const auto& c : cases) {
        CsvReader reader(c.input);
        CsvRecord record;
        try {
            // The records before the bad one read normally, so the error comes from a later call
            // and the loop must go on until it is thrown.
            while (reader.next(record)) {
            }
            ADD_FAILURE() << "accepted " << c.input.toStdString();
        } catch (const Error& error) {
            EXPECT_EQ(error.message(), c.message) << c.input.toStdString();
        }
    }
}

TEST(CsvWriter, QuotesOnlyWhatNeedsIt)
{
    EXPECT_EQ(csvQuoted("ИВАНОВ И.П."), QByteArray("ИВАНОВ И.П."));
    EXPECT_EQ(csvQuoted(""), QByteArray(""));
    EXPECT_EQ(csvQuoted("a,b"), QByteArray("\"a,b\""));
    // Each inner quote is doubled and one more pair encloses the field.
    EXPECT_EQ(csvQuoted("ООО \"ВЕКТОР\""), QByteArray("\"ООО \"\"ВЕКТОР\"\"\""));
    EXPECT_EQ(csvQuoted("a\nb"), QByteArray("\"a\nb\""));
    // A lone CR needs quotes as much as LF does, because the reader ends a record at either.
    EXPECT_EQ(csvQuoted("a\rb"), QByteArray("\"a\rb\""));
}

TEST(CsvWriter, WhatItWritesReadsBackUnchanged)
{
    const std::vector<QByteArray> fields = {"", "plain", "a,b", "\"", "\"\"", "x\"y", "line\nbreak",
                                            "cr\r\nlf", ",", " blanks ", "Д'АРТАНЬЯН", "\n"};
    QByteArray text;
    for (size_t i = 0; i < fields.size(); ++i) {
        text += csvQuoted(fields[i]);
        // Commas go between fields and CRLF after the last, so the twelve fields form one record
        // even though some contain line breaks themselves.
        text += i + 1 < fields.size() ? "," : "\r\n";
    }
    CsvReader reader(text);
    CsvRecord record;
    ASSERT_TRUE(reader.next(record));
    ASSERT_EQ(record.fields.size(), fields.size());
    for (size_t i = 0; i < fields.size(); ++i)
        EXPECT_EQ(record.fields[i].bytes, fields[i]) << i;
    // The closing CRLF ends the record and must not begin an empty one.
    EXPECT_FALSE(reader.next(record));
}

TEST(TextEncoding, Windows1251RoundTripsEveryDefinedByte)
{
    QByteArray all;
    for (int byte = 1; byte <= 0xFF; ++byte) {
        // 0x98 has no character in Windows-1251. With zero left out as well, 254 bytes remain.
        if (byte != 0x98)
            all.append(static_cast<char>(byte));
    }
    const std::optional<QString> text = decodeText(all, Encoding::Windows1251);
    ASSERT_TRUE(text);
    // Equal sizes mean that each byte became exactly one UTF-16 unit.
    EXPECT_EQ(text->size(), all.size());
    EXPECT_FALSE(firstOutsideWindows1251(*text));
    EXPECT_EQ(encodeText(*text, Encoding::Windows1251), all);
    EXPECT_EQ(decodeText(encodeText(*text, Encoding::Utf8).value(), Encoding::Utf8), text);
}

TEST(TextEncoding, KnowsTheCyrillicLetters)
{
    const QString letters = QStringLiteral("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя№");
    const std::optional<QByteArray> bytes = encodeText(letters, Encoding::Windows1251);
    ASSERT_TRUE(bytes);
    // The cast is needed where char is signed: 0xC0 would otherwise compare as a negative number.
    // Ё, at index 6, is checked apart because its code lies outside the unbroken run that starts
    // at А.
    EXPECT_EQ(static_cast<unsigned char>(bytes->at(0)), 0xC0);   // А
    EXPECT_EQ(static_cast<unsigned char>(bytes->at(6)), 0xA8);   // Ё
    EXPECT_EQ(static_cast<unsigned char>(bytes->back()), 0xB9);  // №
}

TEST(TextEncoding, RefusesWhatWindows1251CannotHold)
{
    // One sign outside the repertoire refuses the whole text, as with the telephone after ИВАНОВ.
    // U+0098 is here because its byte is the undefined one.
    for (const QString& text : {QStringLiteral("漢"), QStringLiteral("ẞ"), QStringLiteral("ИВАНОВ ☎"),
                                QString(QChar(0x98)), QStringLiteral("Ł")}) {
        EXPECT_TRUE(firstOutsideWindows1251(text)) << text.toStdString();
        EXPECT_FALSE(encodeText(text, Encoding::Windows1251)) << text.toStdString();
        EXPECT_TRUE(encodeText(text, Encoding::Utf8)) << text.toStdString();
    }
    // The undefined byte is refused in this direction too, not turned into a replacement
    // character.
    EXPECT_FALSE(decodeText(QByteArray("\x98"), Encoding::Windows1251));
    EXPECT_FALSE(decodeText(QByteArray("\xD0"), Encoding::Utf8));       // cut in the middle
    EXPECT_FALSE(decodeText(QByteArray("\xC0\xC1"), Encoding::Utf8));   // Windows-1251 read as UTF-8
}

TEST(TextEncoding, NamesOfTheEncodings)
{
    EXPECT_EQ(encodingByName(QStringLiteral("utf-8")), Encoding::Utf8);
    EXPECT_EQ(encodingByName(QStringLiteral("UTF8")), Encoding::Utf8);
    EXPECT_EQ(encodingByName(QStringLiteral("windows-1251")), Encoding::Windows1251);
    EXPECT_EQ(encodingByName(QStringLiteral("CP1251")), Encoding::Windows1251);
    // An unknown or missing name yields no encoding, so a caller can't slip into a default by a
    // typing error.
    EXPECT_FALSE(encodingByName(QStringLiteral("koi8-r")));
    EXPECT_FALSE(encodingByName(QString()));
}

}  // namespace
}  // namespace tarvik::phonesdb
