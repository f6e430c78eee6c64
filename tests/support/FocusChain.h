#pragma once

#include <QWidget>
#include <vector>

namespace tarvik {

// The controls that Tab visits, in order, starting at `first`.
inline std::vector<QWidget*> tabOrder(QWidget* first)
{
    std::vector<QWidget*> order;
    QWidget* w = first;
    do {
        if (w->focusPolicy() & Qt::TabFocus)
            order.push_back(w);
        w = w->nextInFocusChain();
    } while (w != first);
    return order;
}

}  // namespace tarvik
