#include "ui/X11Clipboard.h"

#include <QGuiApplication>

#ifdef TALLYVANE_XCB
#include <poll.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace {

using Connection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;
using Event = Reply<xcb_generic_event_t>;

// How often a wait looks whether the paste was cancelled.
constexpr int kCancelCheckMs = 50;
// The most of a property asked for at once, in 32-bit units.
constexpr std::uint32_t kPropertyLongs = 1u << 22;

struct Atoms {
  xcb_atom_t clipboard, utf8String, incr, property;
};

xcb_atom_t Atom(xcb_connection_t* connection, std::string_view name) {
  const Reply<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(connection,
                            xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()),
                            nullptr),
      &std::free);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

using Clock = std::chrono::steady_clock;

// The next event, or none when the connection broke or `giveUp` has come.
Event NextEvent(xcb_connection_t* connection, CountProgress& progress, Clock::time_point giveUp) {
  for (;;) {
    progress.Check();  // at every event too: a fast owner may never leave the queue empty
    if (xcb_generic_event_t* event = xcb_poll_for_event(connection)) return Event(event, &std::free);
    if (xcb_connection_has_error(connection)) return Event(nullptr, &std::free);
    if (Clock::now() >= giveUp) return Event(nullptr, &std::free);
    pollfd socket{.fd = xcb_get_file_descriptor(connection), .events = POLLIN, .revents = 0};
    ::poll(&socket, 1, kCancelCheckMs);
  }
}

std::uint8_t Kind(const Event& event) { return event->response_type & 0x7f; }

struct Property {
  xcb_atom_t type = XCB_ATOM_NONE;
  std::string bytes;
};

[[noreturn]] void TooLarge(const X11ClipboardLimits& limits) {
  throw std::length_error("The clipboard holds more than " + std::to_string(limits.mostBytes >> 20) +
                          " MB of text, more than can be pasted");
}

// Reads the property and deletes it, which tells the owner of an incremental
// transfer that the next piece may come.
Property TakeProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t atom,
                      const X11ClipboardLimits& limits, CountProgress& progress) {
  Property property;
  for (std::uint32_t offset = 0;;) {
    progress.Check();
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 1, window, atom, XCB_GET_PROPERTY_TYPE_ANY, offset, kPropertyLongs),
            nullptr),
        &std::free);
    if (!reply) return property;
    property.type = reply->type;
    const int length = xcb_get_property_value_length(reply.get());
    if (property.bytes.size() + static_cast<std::uint64_t>(length) > limits.mostBytes) TooLarge(limits);
    property.bytes.append(static_cast<const char*>(xcb_get_property_value(reply.get())), length);
    if (reply->bytes_after == 0) return property;
    offset += static_cast<std::uint32_t>(length) / 4;
  }
}

// The clipboard converted to `target`, whole, with the type the owner gave
// it; none when the owner refuses that target or stops answering.
std::optional<Property> Transfer(xcb_connection_t* connection, xcb_window_t window, const Atoms& atoms,
                                 xcb_atom_t target, const X11ClipboardLimits& limits, CountProgress& progress) {
  xcb_convert_selection(connection, window, atoms.clipboard, target, atoms.property, XCB_CURRENT_TIME);
  xcb_flush(connection);
  // Only the owner's answers put the limit off: events of other properties do not.
  auto giveUp = Clock::now() + limits.silence;
  for (;;) {
    const Event event = NextEvent(connection, progress, giveUp);
    if (!event) return std::nullopt;
    if (Kind(event) != XCB_SELECTION_NOTIFY) continue;
    if (reinterpret_cast<const xcb_selection_notify_event_t*>(event.get())->property == XCB_ATOM_NONE) {
      return std::nullopt;
    }
    break;
  }
  Property first = TakeProperty(connection, window, atoms.property, limits, progress);
  xcb_flush(connection);
  if (first.type != atoms.incr) return first;

  // An incremental transfer: the owner puts each piece in the property as the
  // last is taken, and an empty piece ends it. The first value is a lower
  // bound of the size.
  if (first.bytes.size() >= 4) {
    std::uint32_t atLeast = 0;
    std::memcpy(&atLeast, first.bytes.data(), sizeof atLeast);
    progress.size = atLeast;
  }
  Property text;
  giveUp = Clock::now() + limits.silence;
  for (;;) {
    const Event event = NextEvent(connection, progress, giveUp);
    if (!event) return std::nullopt;
    if (Kind(event) != XCB_PROPERTY_NOTIFY) continue;
    const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
    if (change->atom != atoms.property || change->state != XCB_PROPERTY_NEW_VALUE) continue;
    const Property piece = TakeProperty(connection, window, atoms.property, limits, progress);
    xcb_flush(connection);
    giveUp = Clock::now() + limits.silence;
    if (piece.bytes.empty()) return text;
    if (text.bytes.size() + piece.bytes.size() > limits.mostBytes) TooLarge(limits);
    text.type = piece.type;
    text.bytes += piece.bytes;
    progress.Add(piece.bytes.size());
  }
}

std::string Latin1ToUtf8(std::string_view latin1) {
  std::string utf8;
  utf8.reserve(latin1.size());
  for (const unsigned char c : latin1) {
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else {
      utf8 += static_cast<char>(0xC0 | c >> 6);
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return utf8;
}

}  // namespace

bool X11ClipboardApart() {
  // The connection of its own finds the display as Qt does without -display: by DISPLAY.
  const char* display = std::getenv("DISPLAY");
  return QGuiApplication::platformName() == QLatin1String("xcb") && display && *display;
}

std::string ReadX11ClipboardText(CountProgress& progress, const X11ClipboardLimits& limits) {
  const Connection connection(xcb_connect(nullptr, nullptr), &xcb_disconnect);
  xcb_connection_t* const c = connection.get();
  if (xcb_connection_has_error(c)) return {};
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  if (!screen) return {};

  // An unseen window of our own, for the owner to put the text on.
  const xcb_window_t window = xcb_generate_id(c);
  const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    screen->root_visual, XCB_CW_EVENT_MASK, &events);
  const Atoms atoms{.clipboard = Atom(c, "CLIPBOARD"),
                    .utf8String = Atom(c, "UTF8_STRING"),
                    .incr = Atom(c, "INCR"),
                    .property = Atom(c, "TALLYVANE_CLIPBOARD")};

  std::optional<Property> text = Transfer(c, window, atoms, atoms.utf8String, limits, progress);
  if (!text) text = Transfer(c, window, atoms, XCB_ATOM_STRING, limits, progress);
  xcb_destroy_window(c, window);
  xcb_flush(c);
  if (!text) return {};
  // An owner may answer in another type than asked: STRING is Latin-1.
  return text->type == XCB_ATOM_STRING ? Latin1ToUtf8(text->bytes) : std::move(text->bytes);
}

#else

bool X11ClipboardApart() { return false; }

std::string ReadX11ClipboardText(CountProgress&, const X11ClipboardLimits&) { return {}; }

#endif
