// The project tree (XmlTree) and the detail tree as Qt item models over the model's project
// document. Nothing is copied: every index points at its XML element, and the texts, icons, fonts
// and tooltips are read from the document when asked. Edits go through the core (names made
// unique, case types checked by the model).
#pragma once

#include <QAbstractItemModel>
#include <QStyledItemDelegate>

#include <unordered_map>
#include <vector>

#include "model/modelform.h"

namespace vyn {

class TProjectTreeModel : public QAbstractItemModel {
  Q_OBJECT
 public:
  explicit TProjectTreeModel(TModelform& Model, QObject* Parent = nullptr);

  // The document changed in its structure: every index is made again.
  void Regenerate();
  QModelIndex IndexOf(const TXmlNode& Node) const;
  static TVynXmlNode NodeOf(const QModelIndex& Index);

  QModelIndex index(int Row, int Column, const QModelIndex& Parent = {}) const override;
  QModelIndex parent(const QModelIndex& Child) const override;
  int rowCount(const QModelIndex& Parent = {}) const override;
  int columnCount(const QModelIndex& Parent = {}) const override;
  QVariant data(const QModelIndex& Index, int Role) const override;
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;
  Qt::ItemFlags flags(const QModelIndex& Index) const override;
  bool setData(const QModelIndex& Index, const QVariant& Value, int Role) override;

 private:
  // The members of the tree below an element (the root's parent is the document).
  int ChildCount(const TXmlNode& Node) const;
  TXmlNode Child(const TXmlNode& Node, int Row) const;
  TXmlNode Root() const;
  TModelform& FModel;
};

// The case-type pick list of column 1 of the project tree; other cells get a line editor.
class TGridEditDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option,
                        const QModelIndex& Index) const override;
  void setEditorData(QWidget* Editor, const QModelIndex& Index) const override;
  void setModelData(QWidget* Editor, QAbstractItemModel* Model,
                    const QModelIndex& Index) const override;
};

// What the "Details" panel shows of the focused node: the data it stores itself.
class TDetailTreeModel : public QAbstractItemModel {
  Q_OBJECT
 public:
  explicit TDetailTreeModel(TModelform& Model, QObject* Parent = nullptr);
  void Regenerate();
  static TVynXmlNode NodeOf(const QModelIndex& Index);

  QModelIndex index(int Row, int Column, const QModelIndex& Parent = {}) const override;
  QModelIndex parent(const QModelIndex& Child) const override;
  int rowCount(const QModelIndex& Parent = {}) const override;
  int columnCount(const QModelIndex& Parent = {}) const override;
  QVariant data(const QModelIndex& Index, int Role) const override;
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;
  Qt::ItemFlags flags(const QModelIndex& Index) const override;

 private:
  const std::vector<TXmlNode>& ShownMembers(const TXmlNode& Node) const;
  TXmlNode FRoot;
  TModelform& FModel;
  // The shown members by node, until the next regeneration.
  mutable std::unordered_map<const void*, std::vector<TXmlNode>> FShown;
};

}  // namespace vyn
