#pragma once

#include <QtGlobal>

#include <vector>

class QListView;

// The rows of a list view on screen and near it, the ones on screen first: what is worth
// preparing now. A list lays its rows out in order along its flow, so they are found by halving.
class IQVisibleRows
{
public:
    // The rows on screen, then up to a screen's worth after them and before them; nothing for
    // a list that is empty or not laid out.
    static std::vector<int> nearScreen(const QListView *view);
};
