#include "IQVisibleRows.h"

#include <QAbstractItemModel>
#include <QListView>

namespace {

// However large the screen: rows near it are prepared a few hundred at a time.
constexpr int kMostRows = 600;

} // namespace

std::vector<int> IQVisibleRows::nearScreen(const QListView *view)
{
    std::vector<int> rows;
    const QAbstractItemModel *model = view->model();
    const int count = model ? model->rowCount(view->rootIndex()) : 0;
    if (count == 0)
        return rows;
    // Rows advance down a list that wraps from left to right, and across one that does not.
    const bool across = (view->flow() == QListView::LeftToRight) != view->isWrapping();
    const QRect viewport = view->viewport()->rect();
    const int extent = across ? viewport.width() : viewport.height();
    const auto start = [&](int row) {
        const QRect rect = view->visualRect(model->index(row, 0, view->rootIndex()));
        return across ? rect.left() : rect.top();
    };
    const auto end = [&](int row) {
        const QRect rect = view->visualRect(model->index(row, 0, view->rootIndex()));
        return across ? rect.right() : rect.bottom();
    };
    // The first row that reaches into the screen, and the first after it that starts past it.
    int low = 0;
    int high = count;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (end(middle) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    const int first = low;
    high = count;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (start(middle) < extent)
            low = middle + 1;
        else
            high = middle;
    }
    const int past = low;
    if (first >= past)
        return rows;
    const int onScreen = past - first;
    const int near = qBound(0, (kMostRows - onScreen) / 2, onScreen);
    for (int row = first; row < past && int(rows.size()) < kMostRows; ++row)
        rows.push_back(row);
    for (int row = past; row < qMin(count, past + near); ++row)
        rows.push_back(row);
    for (int row = first - 1; row >= qMax(0, first - near); --row)
        rows.push_back(row);
    return rows;
}
