#pragma once
// The library's static objects are built at load in the order of these
// priorities (lower first) and destroyed at unload in the reverse order.
// The exit clean-up is registered after the imaging globals, so it runs
// before their destructors and after those of every later global.
#define GLINT_INIT_ORDER(priority) __attribute__((init_priority(priority)))

#define INIT_ORDER_IMAGING_LOCK 1100
#define INIT_ORDER_IMAGING_FACTORY 1110
#define INIT_ORDER_IMAGE_CACHE 1120
#define INIT_ORDER_THEME_CATALOGUE 1130
#define INIT_ORDER_SCREEN_DPI 1140
#define INIT_ORDER_EXIT_CLEANUP 1150
// The log lock and sink: built right after the exit clean-up is registered,
// before every other later global, and so destroyed after them: their
// destructors may still log.
#define INIT_ORDER_LOG 1160
// Every other global of the library (string cache, product identity, open
// dialogs, progress dialog): built after the log, so destroyed before it.
#define INIT_ORDER_LATER 1200
