#pragma once
// Which slide comes next: the nearest entry in a direction whose file is an existing picture,
// asked anew at every step so that files deleted meanwhile are skipped.

#include <functional>

class TSlideNavigator {
public:
    // isPicture(i): entry i is an existing picture.
    TSlideNavigator(int count, std::function<bool(int)> isPicture)
        : Count(count), IsPicture(std::move(isPicture)) {}

    int FirstSlide() const { return Search(0, +1); }
    int LastSlide() const { return Search(Count - 1, -1); }
    int NextSlide(int current) const { return Search(current + 1, +1); }
    int PreviousSlide(int current) const { return current <= 0 ? -1 : Search(current - 1, -1); }
    // The buttons' steps, wrapping around at either end.
    int Forward(int current) const;
    int Back(int current) const;
    // ShowSlide changes only to another index in the list.
    bool ShowsSlide(int index, int current) const { return index != current && index >= 0 && index < Count; }

private:
    int Search(int from, int step) const;

    int Count;
    std::function<bool(int)> IsPicture;
};
