#pragma once
// Whether main() started the private X server the window tests click on.
namespace xwindow {
inline bool available = false;
}
