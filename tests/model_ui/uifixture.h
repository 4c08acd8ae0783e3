// What the tests and pictures of the graph frames' Qt face share: a result table in a folder of its
// own, the graph frame widgets, and the way to answer a modal dialog that a click opens.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/output/vyntable.h"

namespace vyn::uitest {

// A result table: "Point" or "Time", "Comment", then float fields; rows appended by values.
struct TTable {
  QTemporaryDir Dir;
  TVynTable T;
  TDataSource Source{&T};
  explicit TTable(const std::vector<std::string>& Fields, const char* First = "Point") {
    T.SetFileName(Dir.filePath("results.DB").toStdString());
    std::vector<TVynFieldDef> Defs = {{First, TVynFieldKind::fkFloat}, {"Comment", TVynFieldKind::fkString, 100}};
    for (const std::string& F : Fields) Defs.push_back({F, TVynFieldKind::fkFloat});
    std::string Error;
    EXPECT_TRUE(T.CreateTable(Defs, Error)) << Error;
    EXPECT_TRUE(T.Open(Error)) << Error;
  }
  // A row: the first field, a comment, then the float fields in order (NaN: left empty).
  void Row(double First, const std::string& Comment, const std::vector<double>& Values) {
    T.Append();
    T.SetFloat(0, First);
    T.SetString(1, Comment);
    for (std::size_t i = 0; i < Values.size(); ++i)
      if (Values[i] == Values[i]) T.SetFloat(int(i) + 2, Values[i]);
    ASSERT_TRUE(T.Post());
  }
  // A break row between curves.
  void Break(const char* Marker = "<break>") {
    T.Append();
    T.SetString(1, Marker);
    ASSERT_TRUE(T.Post());
  }
};

// Runs Act on the modal dialog that Open brings up, once it shows; Act closes it.
inline void WithModalDialog(const std::function<void()>& Open, const std::function<void(QDialog&)>& Act) {
  bool Done = false;
  std::function<void()> Poll;
  Poll = [&] {
    auto* D = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!D) {
      QTimer::singleShot(10, Poll);
      return;
    }
    Done = true;
    Act(*D);
  };
  QTimer::singleShot(0, Poll);
  Open();
  EXPECT_TRUE(Done);
}

}  // namespace vyn::uitest
