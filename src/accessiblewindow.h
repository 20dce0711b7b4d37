// The main window as assistive technology sees it: a frame named after its
// title, holding the grid (a table) and the buttons, whose panel is a plain
// group and no window of its own.
#pragma once

// Installs, once, the factory that makes these accessible objects. Qt asks
// it only while accessibility is active.
void installAccessibleFactory();
