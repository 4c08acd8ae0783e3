/*
 * Shows the project's XML document as two Qt trees, one of configurations and cases, the other of
 * the members of the focused one, and edits names and case types in place. An index carries the
 * raw pointer of its XML node, so both models read text, icons and structure from the document
 * when a view asks. Indexes therefore hold good only while their nodes exist, and Regenerate must
 * run once the document's structure or the focused node has changed. An edit goes from the
 * delegate's editor through setData to the core model, and the views then read back what the
 * document holds.
 */
#include "model/ui/projecttreemodel.h"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QIcon>
#include <QLineEdit>
#include <QStyle>

#include <map>

#include "model/windowcore.h"
#include "support/strutils.h"

namespace vyn {

namespace {

QString Q(const std::string& S) { return QString::fromStdString(S); }

// The node's identity within the loaded document, not an owning reference. FromKey turns it back
// into a node without any check, so a pointer kept after its node was deleted must not be passed
// on. A null node gives a null pointer.
void* Key(const TXmlNode& N) { return N.Handle().internal_object(); }
TXmlNode FromKey(void* P) {
  return TXmlNode(pugi::xml_node(static_cast<pugi::xml_node_struct*>(P)));
}

// The style makes a new icon, reading its picture files, at every call, and the rows ask at every
// repaint: each icon is made once (and let go before the application ends).
std::map<int, QIcon>* IconCache = nullptr;
QIcon StdIcon(QStyle::StandardPixmap P) {
  if (!IconCache) {
    IconCache = new std::map<int, QIcon>;
    // Runs as the application object is destroyed, because icons must not outlive it. Setting the
    // pointer back to null lets a later application object in the same process start a fresh cache
    // and register its clean-up again.
    qAddPostRoutine([] {
      delete IconCache;
      IconCache = nullptr;
    });
  }
  auto It = IconCache->find(int(P));
  if (It == IconCache->end()) It = IconCache->emplace(int(P), QApplication::style()->standardIcon(P)).first;
  return It->second;
}

}  // namespace

// ---- project tree ------------------------------------------------------------------------------

TProjectTreeModel::TProjectTreeModel(TModelform& Model, QObject* Parent)
    : QAbstractItemModel(Parent), FModel(Model) {}

// No rows are stored, so there is nothing to rebuild: the reset makes the views drop their
// indexes, and with them the raw node pointers, and ask again from Root().
void TProjectTreeModel::Regenerate() {
  beginResetModel();
  endResetModel();
}

TXmlNode TProjectTreeModel::Root() const { return FModel.ProjectXmlDoc.Root(); }

// An invalid index gives a null node, which data, setData and parent test for before reading
// anything.
TVynXmlNode TProjectTreeModel::NodeOf(const QModelIndex& Index) {
  return Index.isValid() ? TVynXmlNode(FromKey(Index.internalPointer())) : TVynXmlNode();
}

int TProjectTreeModel::ChildCount(const TXmlNode& Node) const {
  return TModelform::CfgSubNodeCount(Node);
}

TXmlNode TProjectTreeModel::Child(const TXmlNode& Node, int Row) const {
  return TModelform::CfgNodeByIndex(Node, Row);
}

// Finds a node's row by comparing it with its siblings in the order Child gives them: a node
// matching at i = 2 gets row 2. The root is answered first, as it has no row among siblings. A
// node that is not among its parent's configuration children has no index.
QModelIndex TProjectTreeModel::IndexOf(const TXmlNode& Node) const {
  if (!Node) return {};
  if (Node == Root()) return createIndex(0, 0, Key(Node));
  const TXmlNode Parent = Node.Parent();
  const int n = ChildCount(Parent);
  for (int i = 0; i < n; ++i)
    if (Child(Parent, i) == Node) return createIndex(i, 0, Key(Node));
  return {};
}

QModelIndex TProjectTreeModel::index(int Row, int Column, const QModelIndex& Parent) const {
  if (Row < 0 || Column < 0 || Column > 1) return {};
  if (!Parent.isValid()) {
    const TXmlNode R = Root();
    // The root is offered only once it has child elements, so an empty document shows an empty
    // tree. rowCount tests the same condition, and the two must agree or a view would ask for a
    // row it cannot get.
    return Row == 0 && R && R.HasChildElements() ? createIndex(0, Column, Key(R)) : QModelIndex();
  }
  const TXmlNode C = Child(NodeOf(Parent), Row);
  return C ? createIndex(Row, Column, Key(C)) : QModelIndex();
}

QModelIndex TProjectTreeModel::parent(const QModelIndex& Child) const {
  const TXmlNode N = NodeOf(Child);
  if (!N || N == Root()) return {};
  // IndexOf answers with column 0, which Qt's views expect of a parent. For the same reason
  // rowCount gives no children to a cell of column 1.
  return IndexOf(N.Parent());
}

int TProjectTreeModel::rowCount(const QModelIndex& Parent) const {
  if (Parent.column() > 0) return 0;
  if (!Parent.isValid()) {
    const TXmlNode R = Root();
    return R && R.HasChildElements() ? 1 : 0;
  }
  return ChildCount(NodeOf(Parent));
}

int TProjectTreeModel::columnCount(const QModelIndex&) const { return 2; }

QVariant TProjectTreeModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole) return {};
  return Section == 0 ? QString("Configuration / Case") : QString("Case type");
}

QVariant TProjectTreeModel::data(const QModelIndex& Index, int Role) const {
  const TVynXmlNode N = NodeOf(Index);
  if (!N) return {};
  const bool IsRoot = N == Root();
  const TCfgType Kind = TModelform::GetXmlNodeType(N);
  const bool IsOptions = !IsRoot && N.Name() == "Options";
  switch (Role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      if (Index.column() == 1) return Q(N.AttributeByName("Mode"));
      if (IsRoot) {
        // The project's own name, else the name it was saved under (the root's "ID", the file's
        // name); a new project never saved has neither.
        std::string Name = Trim(FModel.Options.ProjectName);
        // A project name of blanks alone counts as empty after Trim and falls through to the ID,
        // and an ID of blanks ends as "<Unnamed>".
        if (Name.empty() && FModel.ProjectFileName != "Untitled") Name = Trim(N.AttributeByName("ID"));
        return Name.empty() ? QString("<Unnamed>") : Q(Name);
      } else {
        std::string Text = N.HasAttribute("ID") ? N.AttributeByName("ID") : N.Name();
        // The index is put in front for display only. With an index of "1.2" and the ID "Base" the
        // row shows "1.2 Base", while the editor starts with "Base", so the prefix is never
        // written back as part of the name.
        if (Role == Qt::DisplayRole && FModel.Options.ShowNodeIndex)
          Text = TModelform::GetNodeIndex(N) + " " + Text;
        return Q(Text);
      }
    case Qt::DecorationRole:
      if (Index.column() != 0) return {};
      if (IsRoot) return StdIcon(QStyle::SP_DriveHDIcon);
      if (IsOptions) return StdIcon(QStyle::SP_FileDialogDetailedView);
      if (Kind == ctCfgRefModel || Kind == ctCfgConfig) return StdIcon(QStyle::SP_DirIcon);
      if (Kind == ctCfgCase) return StdIcon(QStyle::SP_FileIcon);
      return {};
    case Qt::FontRole: {
      QFont F;
      F.setBold(IsRoot || IsOptions || Kind == ctCfgRefModel || Kind == ctCfgConfig);
      return F;
    }
    case Qt::ForegroundRole:
      // There is no column test here, so a read-only node is blue in its case type as well as in
      // its name.
      if (TModelform::CfgXMLReadOnly(N)) return QColor(Qt::blue);
      return {};
    case Qt::ToolTipRole:
      if (Index.column() != 0) return {};
      if (const TXmlNode D = N.NodeByName("Description")) return Q(D.ValueWithLineBreaks());
      return {};
    default:
      return {};
  }
}

Qt::ItemFlags TProjectTreeModel::flags(const QModelIndex& Index) const {
  if (!Index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags F = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  const TVynXmlNode N = NodeOf(Index);
  const std::string Name = N.Name();
  // A name can be edited only where an ID is stored, since otherwise the row shows the element's
  // own name. The case type needs no ID. The views rely on these flags to open an editor; setData
  // itself checks only the role and the node.
  if (Index.column() == 0 && (Name == "Case" || Name == "Config") && N.HasAttribute("ID"))
    F |= Qt::ItemIsEditable;
  if (Index.column() == 1 && Name == "Case") F |= Qt::ItemIsEditable;
  return F;
}

// Returns true even when the core kept the old value, because the announced change makes the views
// read the document again. The name is cut to 1023 UTF-16 units before its conversion, so its
// UTF-8 form can be longer in bytes.
bool TProjectTreeModel::setData(const QModelIndex& Index, const QVariant& Value, int Role) {
  if (Role != Qt::EditRole) return false;
  const TVynXmlNode N = NodeOf(Index);
  if (!N) return false;
  // The core writes the name (unique, blanks as underscores) or the case type (put back when the
  // model refuses it); the tree shows whatever the document then holds.
  if (Index.column() == 0)
    FModel.EditNodeID(N, Value.toString().left(1023).toStdString());
  else
    FModel.EditCaseType(N, Value.toString().toStdString());
  emit dataChanged(index(Index.row(), 0, Index.parent()), index(Index.row(), 1, Index.parent()));
  return true;
}

// ---- in-place editors ----------------------------------------------------------------------------

QWidget* TGridEditDelegate::createEditor(QWidget* Parent, const QStyleOptionViewItem& Option,
                                         const QModelIndex& Index) const {
  if (Index.column() != 1) return QStyledItemDelegate::createEditor(Parent, Option, Index);
  auto* C = new QComboBox(Parent);
  C->setObjectName("CaseTypeComboBox");
  // Starts at 1, which leaves the first string out of the picker: of four strings, the last three
  // are offered. Each length is passed along, so the strings need no terminating zero.
  for (std::size_t i = 1; i < CaseSelectStrings.size(); ++i)
    C->addItem(QString::fromUtf8(CaseSelectStrings[i].data(), int(CaseSelectStrings[i].size())));
  // A pick ends the edit at once.
  connect(C, &QComboBox::activated, this, [this, C] {
    // createEditor is const while the delegate's signals are not, hence the cast.
    auto* Self = const_cast<TGridEditDelegate*>(this);
    // The commit must come first: it makes the view call setModelData, which reads the picker, and
    // closing the editor gives the picker up.
    emit Self->commitData(C);
    emit Self->closeEditor(C);
  });
  return C;
}

void TGridEditDelegate::setEditorData(QWidget* Editor, const QModelIndex& Index) const {
  if (auto* C = qobject_cast<QComboBox*>(Editor)) {
    // A new case's "Select case..." is no type of the list: the picker then shows no type, so that
    // an edit that ends without a pick (the window losing the focus) gives the case none.
    C->setPlaceholderText(Index.data(Qt::EditRole).toString());
    // findText gives -1 for a text that is not in the list, and setCurrentIndex(-1) leaves no
    // entry current, which is when the placeholder is seen.
    C->setCurrentIndex(C->findText(Index.data(Qt::EditRole).toString()));
    return;
  }
  QStyledItemDelegate::setEditorData(Editor, Index);
}

void TGridEditDelegate::setModelData(QWidget* Editor, QAbstractItemModel* Model,
                                     const QModelIndex& Index) const {
  if (auto* C = qobject_cast<QComboBox*>(Editor)) {
    // Only a text of the list is taken, and only when it differs.
    if (C->findText(C->currentText()) >= 0 && C->currentText() != Index.data(Qt::EditRole).toString())
      Model->setData(Index, C->currentText(), Qt::EditRole);
    return;
  }
  if (auto* E = qobject_cast<QLineEdit*>(Editor)) {
    // Leaving the editor without a change writes nothing, so the core is not asked to rename a
    // node to the name it already has.
    if (E->text() != Index.data(Qt::EditRole).toString()) Model->setData(Index, E->text(), Qt::EditRole);
    return;
  }
  QStyledItemDelegate::setModelData(Editor, Model, Index);
}

// ---- detail tree ---------------------------------------------------------------------------------

TDetailTreeModel::TDetailTreeModel(TModelform& Model, QObject* Parent)
    : QAbstractItemModel(Parent), FModel(Model) {}

// Takes the focused node as the new root if it is a reference model, a configuration or a case;
// any other focus leaves the tree empty. The member lists are cleared inside the reset because
// they are keyed by node pointers, which may be stale or belong to other nodes after a change of
// the document.
void TDetailTreeModel::Regenerate() {
  beginResetModel();
  const TVynXmlNode F = FModel.GetFocusedXmlNode();
  const TCfgType K = TModelform::GetXmlNodeType(F);
  FRoot = K == ctCfgRefModel || K == ctCfgConfig || K == ctCfgCase ? TXmlNode(F) : TXmlNode();
  FShown.clear();
  endResetModel();
}

TVynXmlNode TDetailTreeModel::NodeOf(const QModelIndex& Index) {
  return Index.isValid() ? TVynXmlNode(FromKey(Index.internalPointer())) : TVynXmlNode();
}

// A node's shown members are found once per regeneration: the view asks for them row by row, and
// finding them means looking up every stored field's form (a few thousand fields in a model
// with a design point took minutes when found again for every row).
const std::vector<TXmlNode>& TDetailTreeModel::ShownMembers(const TXmlNode& Node) const {
  // An empty list is stored too, so a node without members is not searched again. The returned
  // reference is good until Regenerate clears the lists.
  auto It = FShown.find(Key(Node));
  if (It == FShown.end()) {
    std::vector<TXmlNode> Members;
    for (const TVynXmlNode& C : FModel.DetailSubNodes(Node)) Members.push_back(C);
    It = FShown.emplace(Key(Node), std::move(Members)).first;
  }
  return It->second;
}

QModelIndex TDetailTreeModel::index(int Row, int Column, const QModelIndex& Parent) const {
  if (Row < 0 || Column < 0 || Column > 1) return {};
  // The focused node is the single top row, and a null FRoot gives no rows at all, in step with
  // rowCount.
  if (!Parent.isValid()) return Row == 0 && FRoot ? createIndex(0, Column, Key(FRoot)) : QModelIndex();
  const std::vector<TXmlNode>& C = ShownMembers(NodeOf(Parent));
  return std::size_t(Row) < C.size() ? createIndex(Row, Column, Key(C[std::size_t(Row)])) : QModelIndex();
}

QModelIndex TDetailTreeModel::parent(const QModelIndex& Child) const {
  const TXmlNode N = NodeOf(Child);
  if (!N || N == FRoot) return {};
  TXmlNode P = N.Parent();
  // A component's CompForm element has no row of its own: what lies in it is shown directly below
  // the TVyncomp. For a field at TVyncomp/CompForm/field, P moves from CompForm up to TVyncomp.
  // Without this step the parent would be a node the tree does not show.
  if (P && P.Name() == "CompForm" && P.Parent() && P.Parent().Name() == "TVyncomp") P = P.Parent();
  // Must come before the search below, as the root's own siblings are not part of this tree.
  if (P == FRoot) return createIndex(0, 0, Key(FRoot));
  // The grandparent is needed only to find P's row, and a component nested in another's CompForm
  // needs the same step up. The search uses the list that index() reads, so both give P the same
  // row number.
  TXmlNode G = P.Parent();
  if (G && G.Name() == "CompForm" && G.Parent() && G.Parent().Name() == "TVyncomp") G = G.Parent();
  const std::vector<TXmlNode>& Siblings = ShownMembers(G);
  for (std::size_t i = 0; i < Siblings.size(); ++i)
    if (Siblings[i] == P) return createIndex(int(i), 0, Key(P));
  return {};
}

int TDetailTreeModel::rowCount(const QModelIndex& Parent) const {
  if (Parent.column() > 0) return 0;
  if (!Parent.isValid()) return FRoot ? 1 : 0;
  return int(ShownMembers(NodeOf(Parent)).size());
}

int TDetailTreeModel::columnCount(const QModelIndex&) const { return 2; }

QVariant TDetailTreeModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole) return {};
  return Section == 0 ? QString("Item") : QString("Value");
}

QVariant TDetailTreeModel::data(const QModelIndex& Index, int Role) const {
  const TVynXmlNode N = NodeOf(Index);
  if (!N) return {};
  switch (Role) {
    case Qt::DisplayRole:
      if (Index.column() == 1) return Q(DetailNodeValueText(FModel, N));
      // The top row is named by its ID, or by its element name when it has none; the rows below
      // get their text from the core.
      return N == FRoot ? Q(N.AttributeValueDef("ID", N.Name())) : Q(DetailNodeText(FModel, N));
    case Qt::CheckStateRole:
      if (Index.column() == 0 && DetailNodeIsCheckBox(N)) {
        const TXmlNode V = N.NodeByName("Value");
        // Letter case is ignored, so "True" is checked. A missing Value element, or any other
        // text, shows an unchecked box.
        return UpperCase(V ? V.Value() : "") == "TRUE" ? Qt::Checked : Qt::Unchecked;
      }
      return {};
    case Qt::DecorationRole: {
      // A row with a check box gets no icon beside it.
      if (Index.column() != 0 || DetailNodeIsCheckBox(N)) return {};
      const std::string Name = N.Name();
      if (Name == "TVyncomp") return StdIcon(QStyle::SP_ComputerIcon);
      if (Name == "INumFld") return StdIcon(QStyle::SP_FileDialogContentsView);
      if (Name == "Config" || Name == "ReferenceModel") return StdIcon(QStyle::SP_DirIcon);
      if (Name == "Case") return StdIcon(QStyle::SP_FileIcon);
      return {};
    }
    default:
      return {};
  }
}

Qt::ItemFlags TDetailTreeModel::flags(const QModelIndex& Index) const {
  // Check boxes show the stored value and cannot be toggled here.
  return Index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

}  // namespace vyn
