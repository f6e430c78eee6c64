/*
 * Produces made-up subscribers in a repeatable sequence from a 64-bit seed. The constructor draws
 * the street plan, then each call of next() fills one Record from the word lists. Choices go
 * through below() and chance(), which both take their numbers from draw() and so advance the
 * shared state_. The number and order of draws are therefore part of the result: adding, dropping
 * or moving one changes what the same seed gives from there on. The same holds for the length and
 * order of the lists.
 */
#include "tools/phonesdb/SampleTown.h"

#include <array>

namespace tarvik::phonesdb {
namespace {

// Male forms; the female form is derived where Russian has one.
constexpr std::array kSurnames = {
    u"ИВАНОВ", u"ПЕТРОВ", u"СИДОРОВ", u"СМИРНОВ", u"КУЗНЕЦОВ", u"ПОПОВ", u"ВАСИЛЬЕВ",
    u"СОКОЛОВ", u"МИХАЙЛОВ", u"НОВИКОВ", u"ФЁДОРОВ", u"МОРОЗОВ", u"ВОЛКОВ", u"АЛЕКСЕЕВ",
    u"ЛЕБЕДЕВ", u"СЕМЁНОВ", u"ЕГОРОВ", u"ПАВЛОВ", u"КОЗЛОВ", u"СТЕПАНОВ", u"НИКОЛАЕВ",
    u"ОРЛОВ", u"АНДРЕЕВ", u"МАКАРОВ", u"НИКИТИН", u"ЗАХАРОВ", u"ЗАЙЦЕВ", u"СОЛОВЬЁВ",
    u"БОРИСОВ", u"ЯКОВЛЕВ", u"ГРИГОРЬЕВ", u"РОМАНОВ", u"ВОРОБЬЁВ", u"СЕРГЕЕВ", u"КУЗЬМИН",
    u"ФРОЛОВ", u"АЛЕКСАНДРОВ", u"ДМИТРИЕВ", u"КОРОЛЁВ", u"ГУСЕВ", u"КИСЕЛЁВ", u"ИЛЬИН",
    u"МАКСИМОВ", u"ПОЛЯКОВ", u"СОРОКИН", u"ВИНОГРАДОВ", u"КОВАЛЁВ", u"БЕЛОВ", u"МЕДВЕДЕВ",
    u"АНТОНОВ", u"ТАРАСОВ", u"ЖУКОВ", u"БАРАНОВ", u"ФИЛИППОВ", u"КОМАРОВ", u"ДАВЫДОВ",
    u"БЕЛЯЕВ", u"ГЕРАСИМОВ", u"БОГДАНОВ", u"ОСИПОВ", u"СИДОРЕНКО", u"ШЕВЧЕНКО",
    u"БОНДАРЕНКО", u"КОВАЛЕНКО", u"ТКАЧЕНКО", u"МАТВЕЕВ", u"ТИТОВ", u"МАРКОВ", u"МИРОНОВ",
    u"КРЫЛОВ", u"КУЛИКОВ", u"КАРПОВ", u"ВЛАСОВ", u"МЕЛЬНИКОВ", u"ДЕНИСОВ", u"ГАВРИЛОВ",
    u"ТИХОНОВ", u"КАЗАКОВ", u"АФАНАСЬЕВ", u"ДАНИЛОВ", u"САВЕЛЬЕВ", u"ТИМОФЕЕВ", u"ФОМИН",
    u"ЧЕРНОВ", u"АБРАМОВ", u"МАРТЫНОВ", u"ЕФИМОВ", u"ФЕДОТОВ", u"ЩЕРБАКОВ", u"НАЗАРОВ",
    u"КАЛИНИН", u"ИСАЕВ", u"ЧЕРНЫШЁВ", u"БЫКОВ", u"МАСЛОВ", u"РОДИОНОВ", u"КОНОВАЛОВ",
    u"ЛАЗАРЕВ", u"ВОРОНИН", u"КЛИМОВ", u"ФИЛАТОВ", u"ПОНОМАРЁВ", u"ГОЛУБЕВ", u"КУДРЯВЦЕВ",
    u"ПРОХОРОВ", u"НАУМОВ", u"ПОТАПОВ", u"ЖУРАВЛЁВ", u"ОВЧИННИКОВ", u"ТРОФИМОВ", u"ЛЕОНОВ",
    u"СОБОЛЕВ", u"ЕРМАКОВ", u"КОЛЕСНИКОВ", u"ГОНЧАРОВ", u"ЕМЕЛЬЯНОВ", u"НИКИФОРОВ",
    u"ГРАЧЁВ", u"КОТОВ", u"ГРИШИН", u"ЕФРЕМОВ", u"АРХИПОВ", u"ГРОМОВ", u"КИРИЛЛОВ",
    u"МАЛЫШЕВ", u"ПАНОВ", u"МОИСЕЕВ", u"РУМЯНЦЕВ", u"АКИМОВ", u"КОНДРАТЬЕВ", u"БИРЮКОВ",
    u"ГОРБУНОВ", u"АНИСИМОВ", u"ЕРЁМИН", u"ТИХОМИРОВ", u"ГАЛКИН", u"ЛУКЬЯНОВ", u"МИХЕЕВ",
    u"СКВОРЦОВ", u"ЮДИН", u"БЕЛОУСОВ", u"НЕСТЕРОВ", u"СИМОНОВ", u"ПРОКОФЬЕВ", u"ХАРИТОНОВ",
    u"КНЯЗЕВ", u"ЦВЕТКОВ", u"ЛЕВИН", u"МИТРОФАНОВ", u"ВОРОНЦОВ", u"КАПУСТИН", u"ЛУКИН",
    u"ДЕМЕНТЬЕВ", u"ФАДЕЕВ", u"СТОЛЯРОВ", u"ЖДАНОВ", u"ВЕСЕЛОВ", u"ЛАПИН", u"ТЕРЕНТЬЕВ",
    u"ГАЛИУЛЛИН", u"ХАБИБУЛЛИН", u"МУХАМЕТШИН", u"КРАВЧУК", u"КОВАЛЬЧУК", u"ЛИТВИНЕНКО",
    u"САВЧЕНКО", u"ВИШНЕВСКИЙ", u"КОВАЛЬСКИЙ", u"ЗАРЕЦКИЙ", u"ПОКРОВСКИЙ", u"ТРОИЦКИЙ",
    u"ЯБЛОНСКИЙ", u"ВОЗНЕСЕНСКИЙ", u"РОЗЕНБЕРГ", u"ГОЛЬДМАН", u"ШМИДТ", u"ФИШЕР", u"КЕЛЛЕР",
    u"ЭЙХЕНБАУМ", u"ЮСУПОВ", u"ЯКУПОВ", u"ЦОЙ", u"ОГАНЕСЯН", u"ГЕВОРКЯН", u"БЕРИДЗЕ"};

constexpr std::array kApostropheSurnames = {u"Д'АРТАНЬЯН", u"О'КОННОР", u"Д'АЛЕМБЕР", u"О'НИЛ",
                                            u"Д'АННУНЦИО"};

// Repeated letters are drawn more often: А stands here three times and Б once, so А comes up three
// times as often.
constexpr char16_t kInitials[] = u"АААБВВВГДДЕЕЖЗИИИКЛЛММНННОПППРРССТТФЮЯЭ";

constexpr std::array kNumberedPlaces = {
    u"АПТЕКА №",   u"ШКОЛА №",        u"ДЕТСКИЙ САД №",   u"ПОЛИКЛИНИКА №", u"ОТДЕЛЕНИЕ СВЯЗИ №",
    u"МАГАЗИН №",  u"БИБЛИОТЕКА №",   u"ПАРИКМАХЕРСКАЯ №", u"ЖЭУ №",        u"ПОЖАРНАЯ ЧАСТЬ №",
    u"БАНЯ №",     u"СТОЛОВАЯ №",     u"ГАРАЖ №",          u"ЦЕХ №",         u"ОБЩЕЖИТИЕ №"};

constexpr int kPlaceNumbers = 30;

constexpr std::array kCompanyKinds = {u"ООО", u"ЗАО", u"ОАО", u"ИП", u"КАФЕ", u"ДК", u"ГОСТИНИЦА"};

constexpr std::array kCompanyNames = {
    u"ВЕКТОР",  u"РАССВЕТ", u"ТАЛЬМИНСКИЙ ХЛЕБ", u"ЛАСТОЧКА", u"ЮНОСТЬ",  u"ТАЛЬМИНСК",
    u"ЗАРЯ",    u"ОГОНЁК",  u"СТРОЙМАШ",         u"ЭНЕРГИЯ",  u"МОЛОЧНИК", u"БЕРЁЗКА",
    u"ВОСТОК",  u"СИБИРЬ",  u"ТЕПЛОСЕТЬ",        u"АВТОТРАНС", u"ИСКРА",   u"РОДНИК"};

constexpr std::array kOffices = {u"АДМИНИСТРАЦИЯ", u"ВОДОКАНАЛ", u"МИЛИЦИЯ", u"ВОКЗАЛ",
                                 u"ЦРБ ПРИЁМНЫЙ ПОКОЙ", u"РАЙСОБЕС", u"НАЛОГОВАЯ ИНСПЕКЦИЯ"};

// УЛ. fills five of the ten places, so half of the free choices give it. Each entry ends with a
// blank because the street name is appended directly.
constexpr std::array kStreetKinds = {u"УЛ. ", u"УЛ. ", u"УЛ. ", u"УЛ. ", u"УЛ. ",
                                     u"ПР. ", u"ПЕР. ", u"Б-Р ", u"ПЛ. ", u"ШОССЕ "};

constexpr std::array kStreetNames = {
    u"ЛЕНИНА",     u"МИРА",          u"СОВЕТСКАЯ",    u"ГАГАРИНА",    u"ШКОЛЬНАЯ",
    u"ПОБЕДЫ",     u"РЕВОЛЮЦИИ",     u"8 МАРТА",      u"50 ЛЕТ ОКТЯБРЯ", u"МОЛОДЁЖНАЯ",
    u"ЭНТУЗИАСТОВ", u"САДОВАЯ",      u"ЛЕСНАЯ",       u"НАБЕРЕЖНАЯ",  u"ЗАВОДСКАЯ",
    u"ПУШКИНА",    u"ЛЕРМОНТОВА",    u"ЧЕХОВА",       u"ГОРЬКОГО",    u"КИРОВА",
    u"КАЛИНИНА",   u"ФРУНЗЕ",        u"ЧАПАЕВА",      u"ЖЕЛЕЗНОДОРОЖНАЯ", u"ПОЛЕВАЯ",
    u"ЦЕНТРАЛЬНАЯ", u"СТРОИТЕЛЕЙ",   u"ШАХТЁРОВ",     u"КОСМОНАВТОВ", u"ПИОНЕРСКАЯ",
    u"КОМСОМОЛЬСКАЯ", u"ОКТЯБРЬСКАЯ", u"ПЕРВОМАЙСКАЯ", u"ЗЕЛЁНАЯ",    u"РЕЧНАЯ",
    u"ЛУГОВАЯ",    u"СОСНОВАЯ",      u"БЕРЁЗОВАЯ",    u"ТАЛЬМИНСКАЯ", u"ВОКЗАЛЬНАЯ",
    u"ДЗЕРЖИНСКОГО", u"МАЯКОВСКОГО", u"СВЕРДЛОВА",    u"КРУПСКОЙ",    u"ТИТОВА",
    u"ЮБИЛЕЙНАЯ",  u"ОБЪЕЗДНАЯ",     u"КОЛХОЗНАЯ",    u"ДРУЖБЫ",      u"ТРУДА"};

constexpr std::array kComments = {u"ДОП. НОМЕР", u"ТОЛЬКО ДНЁМ", u"ФАКС", u"ИНВАЛИД ВОВ",
                                  u"Спросить вахтёра", u"ПАРАЛЛЕЛЬНЫЙ"};

template <typename List>
QString pick(const List& list, int index)
{
    return QString::fromUtf16(list[static_cast<size_t>(index)]);
}

template <typename List>
std::vector<QString> strings(const List& list)
{
    std::vector<QString> result;
    for (const char16_t* text : list)
        result.push_back(QString::fromUtf16(text));
    return result;
}

// Goes by the ending: ИВАНОВ gives ИВАНОВА and ВИШНЕВСКИЙ gives ВИШНЕВСКАЯ. Surnames with other
// endings, such as ШЕВЧЕНКО, ЦОЙ or О'НИЛ, are the same for both sexes and come back unchanged.
QString femaleForm(const QString& male)
{
    static const std::array kAddA = {u"ОВ", u"ЕВ", u"ЁВ", u"ИН", u"ЫН"};
    for (const char16_t* ending : kAddA) {
        if (male.endsWith(QStringView(ending)))
            return male + u'А';
    }
    if (male.endsWith(u"ИЙ"))
        return male.chopped(2) + QStringLiteral("АЯ");
    return male;
}

// Every text the generator uses, made once: a million names then cost
// little more than copying shared strings.
struct Vocabulary {
    // women[i] is the female form of men[i], and likewise for the apostrophe lists. personName()
    // uses one index for either list, so the pairs must keep equal length and order.
    std::vector<QString> men, women, apostropheMen, apostropheWomen;
    std::vector<QString> numberedPlaces;  // each place with the numbers 1..30
    std::vector<QString> companies, offices, comments;

    Vocabulary()
        : men(strings(kSurnames)), apostropheMen(strings(kApostropheSurnames)), offices(strings(kOffices)),
          comments(strings(kComments))
    {
        for (const QString& man : men)
            women.push_back(femaleForm(man));
        for (const QString& man : apostropheMen)
            apostropheWomen.push_back(femaleForm(man));
        // 15 places with 30 numbers each give 450 texts, from "АПТЕКА №1" to "ОБЩЕЖИТИЕ №30".
        for (const char16_t* place : kNumberedPlaces) {
            for (int number = 1; number <= kPlaceNumbers; ++number)
                numberedPlaces.push_back(QString::fromUtf16(place) + QString::number(number));
        }
        // Each of the 7 kinds is joined with each of the 18 names in quotes, which gives 126
        // texts.
        for (const char16_t* kind : kCompanyKinds) {
            for (const char16_t* name : kCompanyNames)
                companies.push_back(QString::fromUtf16(kind) + QStringLiteral(" \"") + QString::fromUtf16(name) + u'"');
        }
    }

    static const Vocabulary& get()
    {
        // Built on the first call and kept until the program ends, so references into its lists
        // stay valid between calls.
        static const Vocabulary instance;
        return instance;
    }
};

// Title case: "ИВАНОВ И.П." becomes "Иванов И.П.".
QString titleCase(const QString& name)
{
    const qsizetype blank = name.indexOf(u' ');
    // Without a blank the whole text counts as the surname. Letters after the first are lowered up
    // to `end`, apostrophe or not: "Д'АЛЕМБЕР И." becomes "Д'алембер И.".
    const qsizetype end = blank < 0 ? name.size() : blank;
    return name.left(1) + name.mid(1, end - 1).toLower() + name.mid(end);
}

}  // namespace

SampleTown::SampleTown(std::uint64_t seed) : state_(seed)
{
    // Each seed gets its own street plan; a few big streets hold most people.
    int total = 0;
    for (size_t i = 0; i < kStreetNames.size(); ++i) {
        // An adjective agrees with "улица"; a name in the genitive suits any kind.
        const QString name = QString::fromUtf16(kStreetNames[i]);
        // Names in "АЯ" take the fixed kind without a draw, so changing such a name to another
        // ending also shifts the draws that follow.
        const QString kind = name.endsWith(QStringLiteral("АЯ"))
                                 ? QStringLiteral("УЛ. ")
                                 : pick(kStreetKinds, below(static_cast<int>(kStreetKinds.size())));
        streets_.push_back(kind + name);
        // The share falls with the position: the first street adds 401 to 420, the second 201 to
        // 220, the fiftieth 9 to 28. The leading 1 keeps each share above zero whatever the
        // division gives, so the running totals stored below rise strictly, as street() needs.
        total += 1 + 400 / static_cast<int>(i + 1) + below(20);
        streetWeights_.push_back(total);
    }
}

// splitmix64: small, fast and the same on every machine.
std::uint64_t SampleTown::draw()
{
    // The state moves by a constant step and the mixing works on a copy, so a seed of 0 is as good
    // as another. Overflow is intended: unsigned arithmetic wraps modulo 2^64.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int SampleTown::below(int bound)
{
    // `bound` must be positive, as 0 would divide by zero. The remainder favours small results
    // very slightly, which does not matter for bounds far below 2^64.
    return static_cast<int>(draw() % static_cast<std::uint64_t>(bound));
}

bool SampleTown::chance(int perThousand)
{
    // chance(450) holds for 0 to 449 out of 0 to 999, that is 45 times in 100.
    return below(1000) < perThousand;
}

QString SampleTown::personName()
{
    const Vocabulary& words = Vocabulary::get();
    const bool apostrophe = chance(3);
    const std::vector<QString>& men = apostrophe ? words.apostropheMen : words.men;
    // Drawn before the sex is chosen; the index fits both lists because they are equally long.
    const int which = below(static_cast<int>(men.size()));
    const QString& surname = chance(450) ? (apostrophe ? words.apostropheWomen : words.women)[which] : men[which];
    // The array's size includes the closing zero character, which must not be drawn as an initial.
    constexpr int initialCount = static_cast<int>(std::size(kInitials)) - 1;
    QString name;
    // Five more characters: the blank, two initials and two dots.
    name.reserve(surname.size() + 5);
    name += surname;
    name += u' ';
    name += QChar(kInitials[below(initialCount)]);
    name += u'.';
    // About 4 names in 100 have a single initial.
    if (!chance(40)) {
        name += QChar(kInitials[below(initialCount)]);
        name += u'.';
    }
    // The second chance is drawn only when the first fails, so a name is never changed both ways.
    if (chance(10))
        return titleCase(name);
    if (chance(5))
        return name.toLower();
    return name;
}

QString SampleTown::organisationName()
{
    const Vocabulary& words = Vocabulary::get();
    const std::vector<QString>* const kinds[] = {&words.numberedPlaces, &words.companies, &words.offices};
    // The three groups are equally likely whatever their size. One of the 7 offices therefore
    // turns up in 1 of 21 organisation names on average, one of the 450 numbered places in 1 of
    // 1350.
    const std::vector<QString>& kind = *kinds[below(3)];
    return kind[static_cast<size_t>(below(static_cast<int>(kind.size())))];
}

QString SampleTown::street()
{
    // Finds the first running total above `target`. With totals 410 and 615, a target of 409 gives
    // the first street and 410 the second. The target is below the last total, so the search ends
    // inside the list.
    const int target = below(streetWeights_.back());
    size_t i = 0;
    while (streetWeights_[i] <= target)
        ++i;
    return streets_[i];
}

Record SampleTown::next()
{
    Record record;
    // N comes from a counter and uses no draw, so the numbering has no gaps and does not depend on
    // the seed.
    record[FieldId::N] = ++number_;
    // About 8 records in 100. The flag is kept because it also decides on the apartment below,
    // where an organisation skips the draw altogether.
    const bool organisation = chance(80);
    record[FieldId::FIO] = organisation ? organisationName() : personName();
    // Seven in ten get five digits, 20000 to 79999; the others get six, 100000 to 999999.
    record[FieldId::NT] = chance(700) ? 20000 + below(60000) : 100000 + below(900000);
    if (!chance(5))
        record[FieldId::Ul] = street();
    // Houses run from 1 to 60, and for one in ten of them from 1 to 250. When the chance fails the
    // field is left unset, which is how blank values arise here.
    if (!chance(15))
        record[FieldId::Ndo] = 1 + below(chance(100) ? 250 : 60);
    // Organisations and private houses have no apartment.
    if (!organisation && chance(750))
        record[FieldId::Nko] = 1 + below(chance(200) ? 400 : 120);
    if (chance(10)) {
        const std::vector<QString>& comments = Vocabulary::get().comments;
        record[FieldId::Comment] = comments[static_cast<size_t>(below(static_cast<int>(comments.size())))];
    }
    // Padded to two characters, so 7 is stored as "07".
    if (chance(5))
        record[FieldId::Ndd] = QString::number(1 + below(99)).rightJustified(2, u'0');
    return record;
}

}  // namespace tarvik::phonesdb
