/*
 * The plain C boundary between the embedding (host process side) and the UI client
 * library `lib/libapp.so`. The app never links GTK or the embedding: everything it needs
 * from the host arrives through the function table below, and everything the host tells
 * the app goes through the callbacks the app installs.
 *
 * Threading: every function and callback runs on the GTK main thread (the GLib main loop).
 * A function called from another thread is refused with a critical message.
 *
 * Compatibility: structs grow only at their end, and each carries its struct_size. A reader
 * looks at a field only when struct_size covers it; the host fills the rest of a shorter
 * callbacks struct with NULL.
 *
 * Method channels carry MessagePack bytes:
 *   call    = [method (str), args (any)]
 *   reply   = [true, result]  or  [false, error_code (str), error_message (str)]
 * A channel with no handler answers [false, "not_implemented", "..."].
 */
#ifndef AMBREL_EMBEDDER_H
#define AMBREL_EMBEDDER_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define AMBREL_EMBEDDER_ABI_VERSION 3

typedef struct AmbrelEmbedder AmbrelEmbedder; /* opaque: the host side of one view */

/* ---- Input ---------------------------------------------------------------------------- */

enum {
  AMBREL_MOD_SHIFT = 1u << 0,
  AMBREL_MOD_CONTROL = 1u << 1,
  AMBREL_MOD_ALT = 1u << 2,
  AMBREL_MOD_META = 1u << 3,
  AMBREL_MOD_CAPS_LOCK = 1u << 4,
  AMBREL_MOD_NUM_LOCK = 1u << 5,
};

enum {
  AMBREL_BUTTON_PRIMARY = 1u << 0,
  AMBREL_BUTTON_SECONDARY = 1u << 1,
  AMBREL_BUTTON_MIDDLE = 1u << 2,
  AMBREL_BUTTON_BACK = 1u << 3,
  AMBREL_BUTTON_FORWARD = 1u << 4,
};

typedef enum {
  AMBREL_POINTER_ADD = 0,    /* pointer entered the view */
  AMBREL_POINTER_REMOVE,     /* pointer left the view */
  AMBREL_POINTER_HOVER,      /* moved with no button down */
  AMBREL_POINTER_DOWN,
  AMBREL_POINTER_MOVE,       /* moved with a button down */
  AMBREL_POINTER_UP,
  AMBREL_POINTER_CANCEL,
  AMBREL_POINTER_SCROLL,     /* scroll_dx / scroll_dy hold the delta in logical pixels */
  AMBREL_POINTER_ZOOM_START, /* trackpad pinch */
  AMBREL_POINTER_ZOOM_UPDATE,
  AMBREL_POINTER_ZOOM_END,
} AmbrelPointerPhase;

typedef enum {
  AMBREL_DEVICE_MOUSE = 0,
  AMBREL_DEVICE_TOUCH,
  AMBREL_DEVICE_STYLUS,
  AMBREL_DEVICE_TRACKPAD,
} AmbrelPointerDeviceKind;

/* Where a scroll event stands in a gesture: wheel notches have none; a trackpad scroll
   starts, updates, and ends (with zero deltas) when the fingers lift. */
typedef enum {
  AMBREL_SCROLL_PHASE_NONE = 0,
  AMBREL_SCROLL_PHASE_START,
  AMBREL_SCROLL_PHASE_UPDATE,
  AMBREL_SCROLL_PHASE_END,
} AmbrelScrollPhase;

typedef struct {
  size_t struct_size;
  AmbrelPointerPhase phase;
  AmbrelPointerDeviceKind kind;
  int64_t device;         /* stable id of the pointing device */
  uint64_t timestamp_us;  /* when it happened: g_get_monotonic_time() microseconds */
  double x, y;            /* logical pixels, relative to the view's top-left corner */
  /* AMBREL_BUTTON_* held after this event. A pointer is down while any button is held:
     DOWN when the first is pressed, UP when the last is released, MOVE in between. */
  uint32_t buttons;
  uint32_t modifiers;     /* AMBREL_MOD_* */
  double scroll_dx, scroll_dy;
  double scale, rotation; /* zoom phases: cumulative scale (1 = none) and rotation (radians) */
  /* since ABI 2 */
  AmbrelScrollPhase scroll_phase;
} AmbrelPointerEvent;

typedef enum {
  AMBREL_KEY_DOWN = 0,
  AMBREL_KEY_REPEAT,
  AMBREL_KEY_UP,
} AmbrelKeyPhase;

typedef struct {
  size_t struct_size;
  AmbrelKeyPhase phase;
  uint64_t timestamp_us;   /* when it happened: g_get_monotonic_time() microseconds */
  uint32_t keyval;         /* X keysym as GDK reports it */
  uint32_t hardware_code;  /* X keycode (evdev code + 8) */
  uint32_t modifiers;      /* AMBREL_MOD_* state while the key event happened */
  /* Logical key label: "A", "Enter", "Arrow Left", "F5", ... A repeat and an up carry the
     label (and keyval) of their down, whatever the modifiers did in between. */
  const char* label;
  const char* character;   /* UTF-8 text the key produces, or NULL */
  /* since ABI 2: true for the ups the view makes up for keys still held when it lost the
     keyboard focus (their real release goes to another window). */
  bool synthesized;
} AmbrelKeyEvent;

/* The window's state as the app should treat it. */
typedef enum {
  AMBREL_LIFECYCLE_RESUMED = 0, /* shown and focused */
  AMBREL_LIFECYCLE_INACTIVE,    /* shown, another window has the focus */
  AMBREL_LIFECYCLE_HIDDEN,      /* minimized or withdrawn */
} AmbrelLifecycle;

/* How a range of the input method's uncommitted text is drawn. */
typedef enum {
  AMBREL_PREEDIT_UNDERLINE = 0,
  AMBREL_PREEDIT_DOUBLE_UNDERLINE,
  AMBREL_PREEDIT_ERROR_UNDERLINE,
  AMBREL_PREEDIT_HIGHLIGHT, /* the segment being converted */
} AmbrelPreeditStyle;

typedef struct {
  int start_chars, end_chars; /* [start, end) in characters of the preedit text */
  AmbrelPreeditStyle style;
} AmbrelPreeditSpan;

/* What the focused field holds; the input method picks its keyboard by it and leaves
   passwords out of its learning and suggestions. */
typedef enum {
  AMBREL_INPUT_PURPOSE_NORMAL = 0,
  AMBREL_INPUT_PURPOSE_PASSWORD,
  AMBREL_INPUT_PURPOSE_NUMBER,
  AMBREL_INPUT_PURPOSE_PHONE,
  AMBREL_INPUT_PURPOSE_EMAIL,
  AMBREL_INPUT_PURPOSE_URL,
  AMBREL_INPUT_PURPOSE_MULTILINE,
} AmbrelInputPurpose;

/* ---- Callbacks the app installs ------------------------------------------------------ */

typedef struct {
  size_t struct_size;
  void* user_data;
  /* The view's size in logical pixels and its device pixel ratio; sent once the view is
     realized and on every change. */
  void (*metrics)(void* user_data, int width, int height, double pixel_ratio);
  /* A frame that the app asked for with request_frame; the time is the frame clock's, on
     the g_get_monotonic_time() time line. The view may also call it from inside its own
     drawing when the frame it holds no longer fits the view (after a resize): a frame
     presented during the call is shown at once. */
  void (*frame)(void* user_data, uint64_t frame_time_us);
  void (*pointer)(void* user_data, const AmbrelPointerEvent* event);
  /* Returns true when the app handled the key (the input method did not consume it). */
  bool (*key)(void* user_data, const AmbrelKeyEvent* event);
  void (*focus)(void* user_data, bool focused);
  void (*ime_preedit)(void* user_data, const char* text, int cursor_chars);
  void (*ime_commit)(void* user_data, const char* text);
  void (*ime_delete_surrounding)(void* user_data, int offset_chars, int n_chars);
  /* Desktop settings: dark preference, 24-hour clock, locale list ("en-US,de-DE"),
     text scale. Sent at start and when they change. */
  void (*settings)(void* user_data, bool prefer_dark, bool use_24h, const char* locales,
                   double text_scale);
  /* since ABI 2 */
  void (*lifecycle)(void* user_data, AmbrelLifecycle state);
  /* Replaces ime_preedit when set: the preedit with its styled ranges. */
  void (*ime_preedit_styled)(void* user_data, const char* text, int cursor_chars,
                             const AmbrelPreeditSpan* spans, size_t span_count);
} AmbrelViewCallbacks;

/* ---- Functions the embedding offers ---------------------------------------------------- */

typedef void (*AmbrelReplyCallback)(void* user_data, const uint8_t* reply, size_t length);
/* Handles a call that a plugin sends to the app; `respond` may be called later, once. */
typedef void (*AmbrelRespondFn)(void* respond_data, const uint8_t* reply, size_t length);
typedef void (*AmbrelAppMethodHandler)(void* user_data, const uint8_t* call, size_t length,
                                       AmbrelRespondFn respond, void* respond_data);

typedef struct {
  size_t struct_size;
  uint32_t abi_version;
  AmbrelEmbedder* embedder;

  void (*set_view_callbacks)(AmbrelEmbedder* e, const AmbrelViewCallbacks* callbacks);
  void (*request_frame)(AmbrelEmbedder* e);
  /* Shows one frame: cairo ARGB32 (premultiplied, native endian) in physical pixels. The
     pixels are copied before the call returns. */
  void (*present)(AmbrelEmbedder* e, const uint8_t* pixels, int width, int height, int stride);
  /* CSS cursor names as GDK knows them ("default", "pointer", "text", "grab", "none"...). */
  void (*set_cursor)(AmbrelEmbedder* e, const char* name);

  void (*ime_set_enabled)(AmbrelEmbedder* e, bool enabled);
  void (*ime_set_cursor_rect)(AmbrelEmbedder* e, double x, double y, double width, double height);
  void (*ime_set_surrounding)(AmbrelEmbedder* e, const char* text, int cursor_chars);

  const char* (*assets_dir)(AmbrelEmbedder* e);      /* absolute path of data/assets */
  const char* (*executable_path)(AmbrelEmbedder* e); /* absolute path of the host program */

  /* Calls a plugin's method channel; the reply arrives later on the main loop. */
  void (*invoke_method)(AmbrelEmbedder* e, const char* channel, const uint8_t* call,
                        size_t length, AmbrelReplyCallback reply, void* user_data);
  /* Receives calls that plugins send to the app on `channel` (NULL handler removes it). */
  void (*set_method_handler)(AmbrelEmbedder* e, const char* channel,
                             AmbrelAppMethodHandler handler, void* user_data);

  /* since ABI 2 */
  void (*ime_set_purpose)(AmbrelEmbedder* e, AmbrelInputPurpose purpose);

  /* since ABI 3 */
  /* Like present, for a frame of which only the rectangle (x, y, w, h) (physical pixels)
     differs from the frame presented before; only that part is copied and drawn again. A
     frame of another size than the one before is taken whole. */
  void (*present_region)(AmbrelEmbedder* e, const uint8_t* pixels, int width, int height,
                         int stride, int x, int y, int w, int h);
} AmbrelEmbedderApi;

/* Exported by lib/libapp.so under AMBREL_APP_MAIN_SYMBOL. It sets the app up and returns;
   the app then lives on the main loop. `api` stays valid for the life of the view. The
   return value is 0 on success. */
typedef int (*AmbrelAppMainFn)(const AmbrelEmbedderApi* api, int argc, const char* const* argv);
#define AMBREL_APP_MAIN_SYMBOL "ambrel_app_main"

#ifdef __cplusplus
}
#endif

#endif /* AMBREL_EMBEDDER_H */
