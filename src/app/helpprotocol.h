#pragma once
// The lines the program and its help viewer exchange over the viewer's
// standard input and output: fields apart by tabs, each percent-encoded, one
// line a message. Each request gets exactly one answer, in order.
#include <QByteArray>
#include <QList>
#include <QStringList>

namespace pf16::app::helpprotocol {

// Requests of the program, and the viewer's answers.
inline constexpr char kShow[] = "show";      // file, topic -> kShown page | kFailed message
inline constexpr char kPing[] = "ping";      // -> kPong
inline constexpr char kState[] = "state";    // -> kState page, scroll, visible, title
inline constexpr char kClick[] = "click";    // link text -> kDone: a click on the link
inline constexpr char kWheel[] = "wheel";    // steps -> kDone: the mouse wheel on the page
inline constexpr char kShown[] = "shown";
inline constexpr char kFailed[] = "failed";
inline constexpr char kPong[] = "pong";
inline constexpr char kDone[] = "done";
// The viewer's first line, once it is ready for requests.
inline constexpr char kReady[] = "ready";

QByteArray line(const QStringList& fields);
QStringList fields(const QByteArray& line);
// Takes every whole line off the front of buffer.
QList<QByteArray> takeLines(QByteArray& buffer);

}  // namespace pf16::app::helpprotocol
