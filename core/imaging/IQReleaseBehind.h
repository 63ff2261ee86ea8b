#pragma once

#include <QImage>

#include <functional>

// Frees huge images without making the window wait. Handing back the last reference to a
// 16000 x 16000 canvas (1 GB) has the kernel unmap it all in one call, which holds the
// process's memory map for that long: meanwhile any thread that maps memory, the interface
// thread starting a thread or growing its heap among them, stands still. So pixels are given
// back a piece at a time, and those the interface thread lets go of on a thread of their own.
//
// An image handed over owns its memory, as every image made by Qt or with a clean-up function
// does: nothing reads its pixels once its last reference goes.
class IQReleaseBehind
{
public:
    // Drops image on the release thread, freeing its pixels a piece at a time when that was
    // the last reference; small images are dropped here.
    static void release(QImage image);
    // Drops image on the calling thread, freeing its pixels a piece at a time when that was the
    // last reference; image is null after.
    static void drop(QImage &image);
    // Waits until everything handed over so far has been dropped, or until stop says to give
    // up: before making more huge pixels, so that memory holds no more than it did.
    static void waitForReleased(const std::function<bool()> &stop = {});
};
