#pragma once

#include <QByteArray>
#include <QVariant>
#include <vector>

namespace tarvik {

// Bound values in libpq's text form, a null pointer for a blank, alive as
// long as the object.
struct PgTextParams {
    explicit PgTextParams(const std::vector<QVariant>& params)
    {
        texts.reserve(params.size());
        for (const QVariant& param : params) {
            if (param.isNull()) {
                values.push_back(nullptr);
                continue;
            }
            texts.push_back(param.toString().toUtf8());
            values.push_back(texts.back().constData());
        }
    }
    std::vector<QByteArray> texts;
    std::vector<const char*> values;
};

}  // namespace tarvik
