#pragma once

#include "store/Record.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace tarvik::phonesdb {

// Generates the directory of an imagined town, one subscriber after another
// with N = 1, 2, 3, ...: persons as "ИВАНОВ И.П.", some organisations
// ("АПТЕКА №3", "ООО \"ВЕКТОР\""), streets in capitals, five- or six-digit
// numbers, some blank houses and apartments. A few names are in mixed or
// small letters or hold an apostrophe. The same seed always gives the same
// directory, on every machine: the generator uses no library randomness.
class SampleTown {
public:
    explicit SampleTown(std::uint64_t seed);

    Record next();

private:
    std::uint64_t draw();
    int below(int bound);                  // 0 .. bound-1
    bool chance(int perThousand);
    QString personName();
    QString organisationName();
    QString street();

    std::uint64_t state_;
    int number_ = 0;
    std::vector<QString> streets_;         // name of each street
    std::vector<int> streetWeights_;       // cumulative, for a skewed choice
};

}  // namespace tarvik::phonesdb
