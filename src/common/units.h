#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>

namespace pf16 {

// Places and sizes are given in twips: 1440 to the inch, 15 to a logical pixel.
constexpr int kTwipsPerPixel = 15;
constexpr int kTwipsPerInch = 1440;

constexpr int px(int twips) { return twips / kTwipsPerPixel; }
constexpr int twips(int pixels) { return pixels * kTwipsPerPixel; }
inline QPoint pxPoint(int xTw, int yTw) { return {px(xTw), px(yTw)}; }
inline QSize pxSize(int wTw, int hTw) { return {px(wTw), px(hTw)}; }
inline QRect pxRect(int xTw, int yTw, int wTw, int hTw) {
  return {px(xTw), px(yTw), px(wTw), px(hTw)};
}

}  // namespace pf16
