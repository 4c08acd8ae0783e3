// What the harnesses of the Qt face share: the offscreen platform's notices kept out of the log.
#pragma once

#include <QString>
#include <QtGlobal>

#include <cstdio>

namespace vyn::fuzz {

namespace detail {

inline QtMessageHandler& PassedOn() {
  static QtMessageHandler Handler = nullptr;
  return Handler;
}

inline void DropPlatformNotices(QtMsgType Type, const QMessageLogContext& Context, const QString& Text) {
  // The offscreen platform cannot do what a window system does for a floating panel or a window
  // brought forward and says so at every move ("This plugin does not support raise()"): expected
  // here, and most of a harness's log. Everything else is passed on.
  if (Type == QtWarningMsg && Text.startsWith("This plugin does not support")) return;
  if (QtMessageHandler H = PassedOn())
    H(Type, Context, Text);
  else
    std::fprintf(stderr, "%s\n", qPrintable(Text));
}

}  // namespace detail

inline void QuietPlatformNotices() { detail::PassedOn() = qInstallMessageHandler(detail::DropPlatformNotices); }

}  // namespace vyn::fuzz
