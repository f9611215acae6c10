// The icons beside the window's verdict: a check mark for a valid CNP and a
// cross for an invalid one. The program draws them itself, so that in every
// icon theme they differ in shape and tell the verdict without their
// colours, which are dark enough to stand out from the window in grayscale.
#pragma once

#include <gdkmm/pixbuf.h>

namespace gui {

// The icon of a verdict, `size` pixels square, transparent around its
// strokes.
Glib::RefPtr<Gdk::Pixbuf> verdictIcon(bool valid, int size);

}  // namespace gui
