// The generated town: the same for a seed, plausible, and within the table's
// widths and repertoire.
#include "errors/Error.h"
#include "support/TempStore.h"
#include "tools/QtPrinting.h"
#include "tools/phonesdb/SampleTown.h"
#include "tools/phonesdb/StoreFiles.h"
#include "tools/phonesdb/TextEncoding.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace tarvik::phonesdb {
namespace {

// Builds a new SampleTown on each call, so the result depends on the seed and count alone and
// never on earlier calls.
std::vector<Record> generate(std::uint64_t seed, int count)
{
    SampleTown town(seed);
    std::vector<Record> records;
    for (int i = 0; i < count; ++i)
        records.push_back(town.next());
    return records;
}

TEST(SampleTown, IsTheSameForASeedAndDiffersBetweenSeeds)
{
    EXPECT_EQ(generate(7, 3000), generate(7, 3000));
    const std::vector<Record> a = generate(7, 200);
    const std::vector<Record> b = generate(8, 200);
    int same = 0;
    for (size_t i = 0; i < a.size(); ++i)
        same += a[i] == b[i];
    // Records are compared position by position. A few equal ones are tolerated as coincidence,
    // but 5 or more of 200 would mean the seed hardly matters.
    EXPECT_LT(same, 5);
}

// A fixed seed gives a fixed town on every machine: these are the first
// subscribers of the default seed.
TEST(SampleTown, DefaultSeedStartsTheSameEverywhere)
{
    // Pins the generator's exact output: a change to its word lists or to the order in which it
    // draws random numbers can fail this test even when the town is still plausible.
    const std::vector<Record> town = generate(2006, 3);
    QStringList names;
    for (const Record& record : town)
        names << record[FieldId::FIO].toString();
    EXPECT_EQ(names.join(u'|'), QStringLiteral("ЕМЕЛЬЯНОВ В.|ИВАНОВА Д.Ю.|АНТОНОВА Д.С."));
    EXPECT_EQ(town[0][FieldId::NT], QVariant(427371));
}

TEST(SampleTown, FitsTheTableAndLooksLikeATown)
{
    const int count = 20000;
    const std::vector<Record> town = generate(2006, count);
    int organisations = 0, notCapitals = 0, apostrophes = 0, blankHouses = 0, blankApartments = 0;
    // A surname and one or two initials, such as ИВАНОВА Д.Ю. or ЕМЕЛЬЯНОВ В. Case is ignored so
    // that names not in capitals still count as persons.
    static const QRegularExpression person(QStringLiteral("^[^ ]+ [А-ЯЁ]\\.([А-ЯЁ]\\.)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    // Three accepted forms: ending in № and digits, ending in a quoted name, or only capitals and
    // blanks. The last cannot take in a person, whose initials have dots.
    static const QRegularExpression organisation(QStringLiteral("№\\d+$|\"[А-ЯЁ ]+\"$|^[А-ЯЁ ]+$"));
    for (int i = 0; i < count; ++i) {
        const Record& r = town[static_cast<size_t>(i)];
        // Numbers run from 1 without gaps. The checks in this loop are fatal, so one bad record
        // stops the test instead of repeating the failure thousands of times.
        ASSERT_EQ(r[FieldId::N], QVariant(i + 1));
        const QString fio = r[FieldId::FIO].toString();
        const QString ul = r[FieldId::Ul].toString();
        ASSERT_FALSE(fio.isEmpty());
        ASSERT_LE(fio.size(), 30) << fio.toStdString();
        ASSERT_LE(ul.size(), 40) << ul.toStdString();
        ASSERT_LE(r[FieldId::Ndd].toString().size(), 2);
        // A null field converts to an empty string, which passes.
        for (const QVariant& text : {r[FieldId::FIO], r[FieldId::Ul], r[FieldId::Comment], r[FieldId::Ndd]})
            ASSERT_FALSE(firstOutsideWindows1251(text.toString())) << text.toString().toStdString();
        ASSERT_EQ(ul, ul.toUpper());
        const int phone = r[FieldId::NT].toInt();
        ASSERT_TRUE(phone >= 10000 && phone <= 999999) << phone;
        const bool isPerson = person.match(fio).hasMatch();
        ASSERT_TRUE(isPerson || organisation.match(fio).hasMatch()) << fio.toStdString();
        organisations += !isPerson;
        notCapitals += fio != fio.toUpper();
        apostrophes += fio.contains(u'\'');
        blankHouses += r[FieldId::Ndo].isNull();
        blankApartments += r[FieldId::Nko].isNull();
        // A house number may be missing, but one that is present must be positive.
        if (!r[FieldId::Ndo].isNull()) {
            ASSERT_GT(r[FieldId::Ndo].toInt(), 0);
        }
    }
    // Most names are capitals as the add dialog stores them; a few are not.
    EXPECT_GT(notCapitals, count / 200);
    // With 20000 records the two bounds are 100 and 1000.
    EXPECT_LT(notCapitals, count / 20);
    EXPECT_GT(apostrophes, 10);
    // More than 800 and fewer than 4000 organisations. The seed is fixed, so these bounds cannot
    // fail by chance, only after a change to the generator.
    EXPECT_GT(organisations, count / 25);
    EXPECT_LT(organisations, count / 5);
    EXPECT_GT(blankHouses, 0);
    EXPECT_GT(blankApartments, count / 10);
}

TEST(SampleStore, HoldsTheGeneratedTownAndRefusesAnExistingFile)
{
    TempStore store;
    // The store file does not exist yet; this call creates it.
    writeSampleStore(store.path(), 500, 11);
    std::unique_ptr<Store> opened = store.open();
    EXPECT_EQ(opened->count(), 500);
    // The limit of 1000 is above the 500 stored, so a single read returns them all, in the order
    // they were generated.
    const std::vector<Record> stored = opened->read(Order::Primary, nullptr, Direction::Forward, nullptr, 1000);
    const std::vector<Record> expected = generate(11, 500);
    ASSERT_EQ(stored.size(), expected.size());
    for (size_t i = 0; i < stored.size(); ++i) {
        Record withoutId = stored[i];
        // The stored record's id is cleared because the generated one has none to match it.
        withoutId.id = 0;
        ASSERT_EQ(withoutId, expected[i]) << i;
    }
    // Closes the store before the calls below try the same path.
    opened.reset();

    EXPECT_THROW(writeSampleStore(store.path(), 10, 1), Error);
    EXPECT_THROW(createStore(store.path()), Error);
    // Still 500 and not 10: the refused calls left the existing records alone.
    EXPECT_EQ(store.open()->count(), 500);
}

TEST(SampleStore, LeavesNoFileWhenItCannotFinish)
{
    TempStore store;
    const QString blocked = store.folder() + QStringLiteral("/file/phones.sqlite");
    QFile file(store.folder() + QStringLiteral("/file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));  // a file where the folder should be
    file.close();
    EXPECT_THROW(writeSampleStore(blocked, 10, 1), Error);
    // The failed call must not leave a partial store at the target path.
    EXPECT_FALSE(QFile::exists(blocked));
}

}  // namespace
}  // namespace tarvik::phonesdb
