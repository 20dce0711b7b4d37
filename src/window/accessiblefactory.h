// The factory that gives the main window, its button panel and its grid
// the accessible objects assistive technology meets: a frame for the
// window, a group for the panel, a table for the grid. Qt asks it only
// while accessibility is active.
#pragma once

// Installs it, once.
void installAccessibleFactory();
