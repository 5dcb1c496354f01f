/*
 * Steps through the indexes one by one until an entry is a picture; the wrapping steps answer -1
 * only when no entry is one.
 */
#include "SlideNavigator.h"

int TSlideNavigator::Search(int from, int step) const
{
    if (from < 0)
        from = 0; // NextSlide from -1 starts at the first entry
    for (int i = from; i >= 0 && i < Count; i += step)
        if (IsPicture(i))
            return i;
    return -1;
}

int TSlideNavigator::Forward(int current) const
{
    const int next = NextSlide(current);
    return next >= 0 ? next : FirstSlide();
}

int TSlideNavigator::Back(int current) const
{
    const int previous = PreviousSlide(current);
    return previous >= 0 ? previous : LastSlide();
}
