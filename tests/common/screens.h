// Pictures for a reviewer: the Screens.* tests write PNG files into $VYN_SCREENS_DIR (set by
// scripts/screens.sh) and are skipped without it.
#pragma once

#include <QDir>
#include <QString>
#include <QWidget>

#include <cstdlib>

#include <gtest/gtest.h>

namespace vyn::screens {

// The folder of the pictures, empty when none is asked for.
inline QString ScreensDir() {
  const char* Dir = std::getenv("VYN_SCREENS_DIR");
  return Dir && *Dir ? QString::fromLocal8Bit(Dir) : QString();
}

// The widget as Name.png in that folder.
inline void Save(QWidget& W, const QString& Name) {
  const QString File = QDir(ScreensDir()).filePath(Name + ".png");
  EXPECT_TRUE(W.grab().save(File)) << File.toStdString();
}

}  // namespace vyn::screens
