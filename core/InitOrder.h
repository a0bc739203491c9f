#pragma once
// The library's static objects are built at load in the order of these
// priorities (lower first) and destroyed at unload in the reverse order. Each
// global with a constructor or destructor has its own entry; a new one gets
// its own entry at its place in this order, ten apart so that one fits between.
#define GLINT_INIT_ORDER(priority) __attribute__((init_priority(priority)))

// The imaging globals, then the screen DPI. The exit clean-up (ShutdownTools)
// is registered after them, so it runs before their destructors.
#define INIT_ORDER_IMAGING_LOCK 1100
#define INIT_ORDER_IMAGING_FACTORY 1110
#define INIT_ORDER_IMAGE_CACHE 1120
#define INIT_ORDER_THEME_CATALOGUE 1130
#define INIT_ORDER_SCREEN_DPI 1140
#define INIT_ORDER_EXIT_CLEANUP 1150

// The later globals, all destroyed before the exit clean-up runs. Each is
// built after what its destructor may still use, and so destroyed before it:
// the log first (every later destructor may log), the open dialogs before the
// progress dialog (whose destructor ends its window, which leaves the set),
// the progress dialogs' task holders before the progress dialog (whose
// destructor leaves them).
#define INIT_ORDER_LOG_LOCK 1160
#define INIT_ORDER_LOG_SINK 1170
#define INIT_ORDER_OPEN_DIALOGS 1180
#define INIT_ORDER_PRODUCT_NAME 1190
#define INIT_ORDER_SETTINGS_KEY_PATH 1200
#define INIT_ORDER_LANGUAGE_TABLE 1210
#define INIT_ORDER_STRING_CACHE 1220
#define INIT_ORDER_STRING_CACHE_LOCK 1230
#define INIT_ORDER_LIBRARY_CONTEXT 1240
#define INIT_ORDER_MAX_BITMAP_SIZE_ONCE 1250
#define INIT_ORDER_BUTTON_SOUND 1260
#define INIT_ORDER_CANCEL_CONTENT 1270
#define INIT_ORDER_CANCEL_INSTRUCTION 1280
#define INIT_ORDER_PROGRESS_ITEM_NAME 1290
#define INIT_ORDER_PROGRESS_TASK_HOLDERS 1295
#define INIT_ORDER_PROGRESS_DIALOG 1300
