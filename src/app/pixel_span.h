// SPDX-License-Identifier: MIT
// pixel_span.h - a run of pixels in one row of a picture.
#pragma once

#include <algorithm>

namespace zelvik {

// Pixels first..last of a row; empty when last < first.
struct PixelSpan {
    int first = 0;
    int last = -1;
    bool Empty() const { return last < first; }
};

// The runs of changed rows of spans[0..rows - 1], as a window host puts them on screen: rows with
// changes joined across at most `gap` unchanged rows (`rows` or more: one run of them all), each
// handed to run(top, count, left, right) with the pixels that span all of its changes.
template <class Run>
void ForEachChangedRun(const PixelSpan* spans, int rows, int gap, Run&& run)
{
    int y = 0;
    while (y < rows) {
        if (spans[y].Empty()) {
            ++y;
            continue;
        }
        int left = spans[y].first;
        int right = spans[y].last;
        int end = y + 1;  // one past the run's last changed row
        for (int next = end; next < rows && next - end <= gap; ++next) {
            if (spans[next].Empty()) continue;
            left = std::min(left, spans[next].first);
            right = std::max(right, spans[next].last);
            end = next + 1;
        }
        run(y, end - y, left, right);
        y = end;
    }
}

}  // namespace zelvik
