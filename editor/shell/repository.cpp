/*
 * Keeps the settings repository in one SQLite file, and converts label lists to and from their XML
 * text. An operation of RepositoryDatabase opens its own Connection on repositoryPath, runs its
 * Statements and closes again on return, so nothing is held between calls. Table and column names
 * come from the enums and are formatted into the SQL, while the user's texts are bound as
 * parameters. Reads tell "nothing is stored" apart from "could not be read". Writes of the user's
 * data report a failure through Connection::Written, whereas creation returns its error text and
 * the work timer's writes just return false.
 */
#include "editor/shell/repository.h"

#include <sqlite3.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "editor/shell/unreadable.h"
#include "platform/win32/files.h"
#include "platform/win32/message_box.h"
#include "platform/win32/text.h"
#include "platform/win32/write_sites.h"

namespace {

// Entry i creates the table kAllRepoTables[i]: CreateRepositoryTables pairs the two by index, and
// CreateSportTable takes entry 7, so a table added or moved in one must be in the other. Column
// order matters as well, because LoadCharacters, ReadWorldXml and ReadRepositoryInfo select * and
// read by position. The REFERENCES clauses spell out two table names that must match
// RepoTableName.
constexpr const wchar_t* kCreateStatements[] = {
    L"CREATE TABLE %ls (name TEXT,author TEXT);",
    L"CREATE TABLE %ls (date TEXT PRIMARY KEY NOT NULL UNIQUE,diary TEXT);",
    L"CREATE TABLE %ls (field TEXT PRIMARY KEY UNIQUE NOT NULL,value TEXT);",
    L"CREATE TABLE %ls (mcpos TEXT PRIMARY KEY UNIQUE NOT NULL);",
    L"CREATE TABLE %ls (mcchar TEXT PRIMARY KEY UNIQUE NOT NULL);",
    L"CREATE TABLE %ls (id INTEGER PRIMARY KEY AUTOINCREMENT UNIQUE NOT NULL,facepng TEXT,"
    L"lifetype INTEGER,image TEXT,name TEXT,mcpos TEXT REFERENCES lxsys_mcpos (mcpos),"
    L"mcchar TEXT REFERENCES lxsys_mcchar (mcchar),gender INTEGER,ideal TEXT,label TEXT);",
    L"CREATE TABLE %ls (xml TEXT);",
    L"CREATE TABLE %ls (lastsport INTEGER(8));",
};

// The format must hold exactly one %ls, for the table name.
std::wstring Format(const wchar_t* format, RepoTable table) {
  return win32::FormatWide(format, RepoTableName(table));
}

// A prepared statement that finalizes itself.
class Statement {
 public:
  // With no connection, or text that does not prepare, stmt_ stays null; Bind then returns false
  // and Step returns SQLITE_MISUSE. That lets the callers chain Bind and Step without testing the
  // connection first.
  Statement(sqlite3* db, const std::wstring& text) {
    if (!db) return;
    const std::string utf8 = win32::WideToUtf8(text);
    if (sqlite3_prepare_v2(db, utf8.c_str(), int(utf8.size()), &stmt_, nullptr) != SQLITE_OK) {
      sqlite3_finalize(stmt_);
      stmt_ = nullptr;
    }
  }
  // Finalizing null does nothing. The methods declare a Statement after its Connection, so it is
  // destroyed first and the connection closes with no statement left on it.
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool Ok() const { return stmt_ != nullptr; }
  // Parameters count from 1, unlike the columns of Text and Integer, which count from 0.
  bool Bind(int index, const std::wstring& value) {
    if (!stmt_) return false;
    const std::string utf8 = win32::WideToUtf8(value);
    // SQLITE_TRANSIENT makes SQLite copy the bytes; utf8 is gone when this returns, before Step
    // reads them.
    return sqlite3_bind_text(stmt_, index, utf8.data(), int(utf8.size()), SQLITE_TRANSIENT) ==
           SQLITE_OK;
  }
  bool Bind(int index, int64_t value) {
    return stmt_ && sqlite3_bind_int64(stmt_, index, value) == SQLITE_OK;
  }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_MISUSE; }
  // Valid only after Step returned SQLITE_ROW. A NULL column reads as empty text. The text is
  // fetched before its byte count, so that the count is that of the UTF-8 form.
  std::wstring Text(int column) const {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    if (!bytes) return {};
    std::string_view text(bytes, size_t(sqlite3_column_bytes(stmt_, column)));
    // Values may have been stored with their terminating NUL counted in their length.
    const size_t nul = text.find('\0');
    // The four bytes of "abc" and its NUL come back as the three letters, equal to a value stored
    // without it.
    if (nul != std::string_view::npos) text = text.substr(0, nul);
    return win32::Utf8ToWide(text);
  }
  int64_t Integer(int column) const { return sqlite3_column_int64(stmt_, column); }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// Why the last call on a connection failed: SQLite's message, and the system's when a file
// operation failed under it.
// `systemError`: the errno of a failed open, which SQLite does not always keep.
std::wstring FailureReason(sqlite3* db, int systemError = 0) {
  std::string why = sqlite3_errmsg(db);
  // The low byte is the primary code; extended codes carry their detail above it.
  // SQLITE_IOERR_READ, 266, gives 10, which is SQLITE_IOERR.
  const int primary = sqlite3_errcode(db) & 0xff;
  if (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN || primary == SQLITE_FULL) {
    // SQLite's own record of the system error wins; the caller's errno fills in only when SQLite
    // has none, and 0 in both adds nothing to the message.
    const int code = sqlite3_system_errno(db) != 0 ? sqlite3_system_errno(db) : systemError;
    if (code != 0) why += std::string(" (") + std::strerror(code) + ")";
  }
  return win32::Utf8ToWide(why);
}

// A connection that closes itself through CloseConnection. A connection that did not open keeps
// the reason.
class Connection {
 public:
  // An empty path and a failed open both leave db_ null with the reason in openFailure_, so the
  // methods below need no separate check: their statements fail and Reason() explains why. Opening
  // reads little or nothing of the content, so a file that is no database usually shows itself
  // only at the first statement.
  explicit Connection(const RepositoryDatabase& repository) : repository_(repository) {
    if (repository.repositoryPath.empty()) {
      openFailure_ = L"没有打开的数据库";
      return;
    }
    const std::string path = win32::NativePath(repository.repositoryPath);
    errno = 0;
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
      // Saved before any further call can overwrite errno.
      const int systemError = errno;
      // SQLite normally hands back a handle even when the open fails. The message lives in that
      // handle, so it is read before the close below.
      openFailure_ = db_ ? FailureReason(db_, systemError) : L"无法打开数据库文件";
      sqlite3_close(db_);
      db_ = nullptr;
    }
  }
  ~Connection() { RepositoryDatabase::CloseConnection(db_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  sqlite3* get() const { return db_; }
  // Takes no parameters, so it is used for transaction control and for statements built from table
  // names and numbers, not for the user's texts.
  bool Exec(const std::wstring& text) const {
    if (!db_) return false;
    return sqlite3_exec(db_, win32::WideToUtf8(text).c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  // The result of a write of the user's data: a failure is named to the user here, the one place
  // every such write passes through. Call it before anything else runs on the connection.
  bool Written(bool ok) const {
    if (!ok) repository_.ReportWriteFailure(Reason());
    return ok;
  }
  // Why the last statement (or the opening) failed, for the user.
  std::wstring Reason() const { return db_ ? FailureReason(db_) : openFailure_; }
  // True when the last read failed for good, with nothing stored to read: a file made without the
  // table it reads, or a file that is no database (every write to it fails too, and says so). A
  // file that is locked or failing is not such a file: what it stores is there to be overwritten.
  bool NothingStored() const {
    // A table that does not exist makes the prepare fail with SQLITE_ERROR. Step on the resulting
    // null statement does not call SQLite, so that code is still the connection's last one when
    // this is asked. Ask before running anything else on the connection. Without a connection the
    // answer is false, which makes the read a failure.
    return db_ && (sqlite3_errcode(db_) == SQLITE_ERROR || sqlite3_errcode(db_) == SQLITE_NOTADB);
  }

 private:
  const RepositoryDatabase& repository_;
  sqlite3* db_ = nullptr;
  std::wstring openFailure_;
};

// Rows of `table` whose `keyColumn` equals `key`; -1 when the count itself failed.
int64_t CountMatching(sqlite3* db, RepoTable table, RepoColumn keyColumn, const std::wstring& key) {
  Statement count(db, win32::FormatWide(L"SELECT COUNT(*) FROM %ls WHERE %ls = ?;", RepoTableName(table),
                                        RepoColumnName(keyColumn)));
  // The -1 must stay distinct from 0: callers insert on 0, and a count that failed says nothing
  // about whether the row exists.
  if (!count.Bind(1, key) || count.Step() != SQLITE_ROW) return -1;
  return count.Integer(0);
}

}  // namespace

const wchar_t* RepoTableName(RepoTable table) {
  switch (table) {
    case RepoTable::Info: return L"lxsys_info";
    case RepoTable::Calendar: return L"lxsys_calendar";
    case RepoTable::Option: return L"lxsys_option";
    case RepoTable::McPos: return L"lxsys_mcpos";
    case RepoTable::McChar: return L"lxsys_mcchar";
    case RepoTable::MyCharacter: return L"lxsys_mycharacter";
    case RepoTable::WorldSet: return L"lxsys_worldset";
    case RepoTable::SportBody: return L"lxsys_sportbody";
  }
  // Reached only for a value outside the enum.
  return L"";
}

const wchar_t* RepoColumnName(RepoColumn column) {
  switch (column) {
    case RepoColumn::Name: return L"name";
    case RepoColumn::Author: return L"author";
    case RepoColumn::Date: return L"date";
    case RepoColumn::Diary: return L"diary";
    case RepoColumn::Field: return L"field";
    case RepoColumn::Value: return L"value";
    case RepoColumn::McPos: return L"mcpos";
    case RepoColumn::McChar: return L"mcchar";
    case RepoColumn::Xml: return L"xml";
    case RepoColumn::LastSport: return L"lastsport";
    case RepoColumn::Id: return L"id";
  }
  return L"";
}

// --- label lists ----------------------------------------------------------------------------------

bool LabelSet::Insert(const std::wstring& name) {
  // Names stay unique and in the order they were added; operator== relies on the first,
  // BuildLabelList writes in the second.
  if (Contains(name)) return false;
  names_.push_back(name);
  return true;
}

bool LabelSet::Erase(const std::wstring& name) {
  auto it = std::find(names_.begin(), names_.end(), name);
  if (it == names_.end()) return false;
  names_.erase(it);
  return true;
}

bool LabelSet::Contains(const std::wstring& name) const {
  return std::find(names_.begin(), names_.end(), name) != names_.end();
}

bool LabelSet::operator==(const LabelSet& other) const {
  // Equal sizes and unique names make a check in one direction enough: {a, b} equals {b, a}, while
  // {a, b} and {a, c} differ at b.
  if (names_.size() != other.names_.size()) return false;
  return std::all_of(names_.begin(), names_.end(),
                     [&](const std::wstring& name) { return other.Contains(name); });
}

bool ParseLabelList(LabelSet& out, const std::wstring& text, std::wstring* why) {
  // Cleared before parsing, so text that does not parse leaves an empty set and not the old
  // labels.
  out.Clear();
  tinyxml2::XMLDocument doc;
  if (!ParseXmlChecked(doc, text, why)) return false;
  // The list has no root element: its entries are siblings at the top level, as BuildLabelList
  // writes them. The element's own name is not checked.
  for (const tinyxml2::XMLElement* e = doc.FirstChildElement(); e; e = e->NextSiblingElement()) {
    const char* name = e->Attribute("Name");
    // An entry without the attribute becomes an empty label, and Insert drops a repeated one.
    out.Insert(win32::Utf8ToWide(name ? name : ""));
  }
  return true;
}

std::wstring BuildLabelList(const LabelSet& labels) {
  // An empty set is stored as empty text, not as an XML document without elements.
  if (labels.Empty()) return {};
  tinyxml2::XMLDocument doc;
  for (const std::wstring& name : labels.Names()) {
    // The document owns the element, so nothing is deleted here. Two labels a and b become two Set
    // elements side by side, in insertion order.
    tinyxml2::XMLElement* element = doc.NewElement("Set");
    element->SetAttribute("Name", win32::WideToUtf8(name).c_str());
    doc.InsertEndChild(element);
  }
  tinyxml2::XMLPrinter printer;
  doc.Print(&printer);
  return win32::Utf8ToWide(printer.CStr());
}

// --- connections ----------------------------------------------------------------------------------

sqlite3* RepositoryDatabase::OpenDatabase() const {
  // Null stands for an empty path as well as a failed open, with no reason given. The caller owns
  // the returned connection and ends it with CloseConnection.
  if (repositoryPath.empty()) return nullptr;
  sqlite3* db = nullptr;
  const std::string path = win32::NativePath(repositoryPath);
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    // A failed open can still leave a handle that has to be released; closing null does nothing.
    sqlite3_close(db);
    return nullptr;
  }
  return db;
}

void RepositoryDatabase::CloseConnection(sqlite3* db) {
  if (!db) return;
  // sqlite3_close refuses with SQLITE_BUSY while statements are open, so each round finalizes one
  // and tries again. A statement still held elsewhere is destroyed by this and must not be used or
  // finalized afterwards.
  while (sqlite3_close(db) == SQLITE_BUSY) {
    sqlite3_stmt* open = sqlite3_next_stmt(db, nullptr);
    if (!open) {
      // Busy for another reason (an unfinished backup): released as soon as that ends.
      sqlite3_close_v2(db);
      return;
    }
    sqlite3_finalize(open);  // its result is the statement's last error, not a failure to finalize
  }
}

// --- reads and writes -----------------------------------------------------------------------------

std::wstring RepositoryDatabase::ReadRepositoryValue(RepoTable table, RepoColumn keyColumn,
                                                     const std::wstring& key,
                                                     RepoColumn valueColumn) const {
  // A failed read looks like an empty value here; a caller that would act on the difference needs
  // TryReadRepositoryValue.
  return TryReadRepositoryValue(table, keyColumn, key, valueColumn).value_or(std::wstring());
}

std::optional<std::wstring> RepositoryDatabase::TryReadRepositoryValue(RepoTable table, RepoColumn keyColumn,
                                                                       const std::wstring& key,
                                                                       RepoColumn valueColumn,
                                                                       std::wstring* reason) const {
  Connection db(*this);
  // Sorts a failure into "nothing stored", which is empty text, and a real one, which is nullopt
  // with the reason. It reads the connection's last error, so it has to run directly after the
  // step that failed.
  auto failed = [&]() -> std::optional<std::wstring> {
    if (db.NothingStored()) return std::wstring();
    if (reason) *reason = db.Reason();
    return std::nullopt;
  };
  const int64_t rows = CountMatching(db.get(), table, keyColumn, key);
  if (rows < 0) return failed();
  // No row and a row with an empty value give the same result.
  if (rows == 0) return std::wstring();
  Statement select(db.get(), win32::FormatWide(L"SELECT %ls FROM %ls WHERE %ls = ?;",
                                               RepoColumnName(valueColumn), RepoTableName(table),
                                               RepoColumnName(keyColumn)));
  if (!select.Bind(1, key)) return failed();
  const int step = select.Step();
  if (step == SQLITE_ROW) return select.Text(0);
  // The count and this select are separate statements outside a transaction, so another connection
  // can delete the row between them; that reads like no row.
  if (step == SQLITE_DONE) return std::wstring();
  return failed();
}

namespace {

// Inserts the row when no row has the key, else updates those rows, on an open connection.
bool StoreValue(Connection& db, RepoTable table, RepoColumn keyColumn, const std::wstring& key,
                RepoColumn valueColumn, const std::wstring& value) {
  const int64_t rows = CountMatching(db.get(), table, keyColumn, key);
  // Stops here on a failed count: inserting could add a second row for a key that exists, or hide
  // the real error behind a constraint failure.
  if (rows < 0) return false;
  const wchar_t* t = RepoTableName(table);
  const wchar_t* k = RepoColumnName(keyColumn);
  const wchar_t* v = RepoColumnName(valueColumn);
  if (rows == 0) {
    Statement insert(db.get(), win32::FormatWide(L"INSERT INTO %ls (%ls,%ls) VALUES (?,?);", t, k, v));
    return insert.Bind(1, key) && insert.Bind(2, value) && insert.Step() == SQLITE_DONE;
  }
  // SET comes before WHERE, so the value is parameter 1 and the key parameter 2, the reverse of
  // the insert. When several rows share the key, all of them get the value.
  Statement update(db.get(), win32::FormatWide(L"UPDATE %ls SET %ls = ? WHERE %ls = ?;", t, v, k));
  return update.Bind(1, value) && update.Bind(2, key) && update.Step() == SQLITE_DONE;
}

}  // namespace

bool RepositoryDatabase::WriteRepositoryValue(RepoTable table, RepoColumn keyColumn,
                                              const std::wstring& key, RepoColumn valueColumn,
                                              const std::wstring& value, const win32::CallSite& where) const {
  win32::NoteWriteSite(where);
  Connection db(*this);
  return db.Written(StoreValue(db, table, keyColumn, key, valueColumn, value));
}

bool RepositoryDatabase::WriteRepositoryValues(
    RepoTable table, RepoColumn keyColumn, RepoColumn valueColumn,
    const std::vector<std::pair<std::wstring, std::wstring>>& values, const win32::CallSite& where) const {
  win32::NoteWriteSite(where);
  Connection db(*this);
  // IMMEDIATE takes the write lock at once: a locked file fails here with nothing changed, and no
  // other connection can write between the counts and the stores that follow.
  if (!db.Exec(L"BEGIN IMMEDIATE;")) return db.Written(false);
  bool ok = true;
  // After the first failure the remaining pairs are skipped, which also keeps that failure's
  // message as the connection's last one for the report. An empty list commits and returns true.
  for (const auto& [key, value] : values) ok = ok && StoreValue(db, table, keyColumn, key, valueColumn, value);
  // A COMMIT that fails goes the same way as a failed store: reported, then rolled back, so either
  // all the values are stored or none.
  if (ok && db.Exec(L"COMMIT;")) return true;
  db.Written(false);  // named before the rollback replaces the connection's message
  db.Exec(L"ROLLBACK;");
  return false;
}

bool RepositoryDatabase::DeleteRepositoryRow(RepoTable table, RepoColumn keyColumn,
                                             const std::wstring& key, const win32::CallSite& where) const {
  win32::NoteWriteSite(where);
  Connection db(*this);
  // Deleting a key that no row has also ends with SQLITE_DONE and counts as success.
  Statement remove(db.get(), win32::FormatWide(L"DELETE FROM %ls WHERE %ls = ?;", RepoTableName(table),
                                               RepoColumnName(keyColumn)));
  return db.Written(remove.Bind(1, key) && remove.Step() == SQLITE_DONE);
}

bool RepositoryDatabase::WriteRepositoryText(RepoTable table, RepoColumn column,
                                             const std::wstring& oldText,
                                             const std::wstring& newText, const win32::CallSite& where) const {
  win32::NoteWriteSite(where);
  Connection db(*this);
  // The old text itself is the key. With "a" stored, replacing "a" by "b" updates that row; an old
  // text that no row holds makes the new text a new row, so the same call can add an entry.
  const int64_t rows = CountMatching(db.get(), table, column, oldText);
  if (rows < 0) return db.Written(false);
  const wchar_t* t = RepoTableName(table);
  const wchar_t* c = RepoColumnName(column);
  if (rows == 0) {
    Statement insert(db.get(), win32::FormatWide(L"INSERT INTO %ls (%ls) VALUES (?);", t, c));
    return db.Written(insert.Bind(1, newText) && insert.Step() == SQLITE_DONE);
  }
  Statement update(db.get(), win32::FormatWide(L"UPDATE %ls SET %ls = ? WHERE %ls = ?;", t, c, c));
  // Where the column is a primary key, as in lxsys_mcpos and lxsys_mcchar, a new text that another
  // row already holds breaks the uniqueness; the write then fails and is reported.
  return db.Written(update.Bind(1, newText) && update.Bind(2, oldText) && update.Step() == SQLITE_DONE);
}

bool RepositoryDatabase::ReadRepositoryColumn(std::vector<std::wstring>& out, RepoTable table,
                                              RepoColumn column, std::wstring* reason) const {
  out.clear();
  Connection db(*this);
  // Without ORDER BY the rows come in whatever order SQLite picks, so callers must not rely on
  // one.
  Statement select(db.get(), win32::FormatWide(L"SELECT %ls FROM %ls;", RepoColumnName(column),
                                               RepoTableName(table)));
  int step = SQLITE_DONE;
  while ((step = select.Step()) == SQLITE_ROW) out.push_back(select.Text(0));
  if (step == SQLITE_DONE || db.NothingStored()) return true;
  // Rows read before the failure are dropped, so a partial column cannot pass for the whole one.
  out.clear();
  if (reason) *reason = db.Reason();
  return false;
}

int32_t RepositoryDatabase::CountRepositoryRows(RepoTable table) const {
  // A failed count comes back as 0, like an empty table; the caption uses TryCountRepositoryRows
  // to show the difference.
  return TryCountRepositoryRows(table).value_or(0);
}

std::optional<int32_t> RepositoryDatabase::TryCountRepositoryRows(RepoTable table, std::wstring* reason) const {
  Connection db(*this);
  Statement count(db.get(), Format(L"SELECT COUNT(*) FROM %ls;", table));
  if (count.Step() == SQLITE_ROW) return int32_t(count.Integer(0));
  // A table that does not exist counts as 0 rows, not as a failure.
  if (db.NothingStored()) return 0;
  if (reason) *reason = db.Reason();
  return std::nullopt;
}

bool RepositoryDatabase::TableExists(RepoTable table) const {
  Connection db(*this);
  Statement count(db.get(), L"SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?;");
  // A check that fails answers false, as if the table were absent. UpdateWorkTimer then tries to
  // create it; if the table is there after all, the CREATE fails and the tick counts as not
  // written.
  if (!count.Bind(1, RepoTableName(table)) || count.Step() != SQLITE_ROW) return false;
  return count.Integer(0) != 0;
}

bool RepositoryDatabase::IsNoRepository(std::wstring* reason) const {
  sqlite3* db = nullptr;
  const std::string path = win32::NativePath(repositoryPath);
  // Opened read-only and without the create flag, so the check neither makes a file at a wrong
  // path nor changes one that belongs to another program. The result false means "not refused",
  // which is less than "is a repository".
  if (repositoryPath.empty() || sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    CloseConnection(db);
    return false;  // a file that does not open: the reads that follow say so
  }
  // A repository holds every table a new one is made with; the work timer's alone the editor
  // adds itself when it opens one.
  std::vector<std::wstring> missing;
  // Whenever this becomes true, the reason is written through the pointer without a null check, so
  // callers must pass one.
  bool refused = false;
  for (RepoTable table : kAllRepoTables) {
    if (table == RepoTable::SportBody) continue;
    Statement count(db, Format(L"SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = '%ls';", table));
    if (count.Step() != SQLITE_ROW) {
      // Only a file that is no database is refused on a failed read. A locked or failing one may
      // well be a repository, so it passes.
      if ((sqlite3_errcode(db) & 0xff) == SQLITE_NOTADB) {
        refused = true;
        *reason = FailureReason(db);
      }
      missing.clear();  // not read: the reads that follow name their own failures
      break;
    }
    if (count.Integer(0) == 0) missing.push_back(RepoTableName(table));
  }
  if (!missing.empty()) {
    refused = true;
    // One less than all the tables is the number checked above, as the work timer's is left out;
    // equality means that none was found. Otherwise the absent ones are listed by name.
    if (missing.size() == std::size(kAllRepoTables) - 1) {
      *reason = L"文件中没有设定仓库的任何一张表";
    } else {
      *reason = L"文件中缺少设定仓库的表：";
      for (size_t i = 0; i < missing.size(); ++i) *reason += (i ? L"、" : L"") + missing[i];
    }
  }
  CloseConnection(db);
  return refused;
}

bool RepositoryDatabase::LoadCharacters(std::vector<CharacterRecord>& out, std::wstring* reason) const {
  out.clear();
  Connection db(*this);
  // The column numbers below are positions in the table's CREATE statement, from 0 for id to 9 for
  // label. A column added anywhere but at the end shifts them.
  Statement select(db.get(), Format(L"SELECT * FROM %ls;", RepoTable::MyCharacter));
  int step = SQLITE_DONE;
  while ((step = select.Step()) == SQLITE_ROW) {
    CharacterRecord record;
    record.id = int32_t(select.Integer(0));
    record.facepng = select.Text(1);
    record.lifetype = int32_t(select.Integer(2));
    record.image = select.Text(3);
    record.name = select.Text(4);
    record.mcpos = select.Text(5);
    record.mcchar = select.Text(6);
    record.gender = int32_t(select.Integer(7));
    record.ideal = select.Text(8);
    record.label = select.Text(9);
    out.push_back(std::move(record));
  }
  // A repository without the table yields an empty list and true; false is kept for characters
  // that may exist but could not be read.
  if (step == SQLITE_DONE || db.NothingStored()) return true;
  out.clear();
  if (reason) *reason = db.Reason();
  return false;
}

namespace {

// Binds the nine stored values of a character from parameter 1 on, in column order.
bool BindCharacterValues(Statement& s, const CharacterRecord& r) {
  // Shared by InsertCharacter and UpdateCharacter, so both statements must list their columns in
  // exactly this order. The id is not among them.
  return s.Bind(1, r.facepng) && s.Bind(2, int64_t{r.lifetype}) && s.Bind(3, r.image) && s.Bind(4, r.name) &&
         s.Bind(5, r.mcpos) && s.Bind(6, r.mcchar) && s.Bind(7, int64_t{r.gender}) && s.Bind(8, r.ideal) &&
         s.Bind(9, r.label);
}

}  // namespace

bool RepositoryDatabase::InsertCharacter(const CharacterRecord& record, const win32::CallSite& where) const {
  win32::NoteWriteSite(where);
  Connection db(*this);
  // The id is left out, so AUTOINCREMENT assigns it. The record is const and does not receive it;
  // the characters have to be loaded again to learn it.
  Statement insert(db.get(), Format(L"INSERT INTO %ls (facepng,lifetype,image,name,mcpos,mcchar,gender,ideal,"
                                    L"label) VALUES (?,?,?,?,?,?,?,?,?);",
                                    RepoTable::MyCharacter));
  return db.Written(BindCharacterValues(insert, record) && insert.Step() == SQLITE_DONE);
}

bool RepositoryDatabase::UpdateCharacter(const CharacterRecord& record, const win32::CallSite& where) const {
  win32::NoteWriteSite(where);
  Connection db(*this);
  Statement update(db.get(), Format(L"UPDATE %ls SET facepng = ?,lifetype = ?,image = ?,name = ?,mcpos = ?,"
                                    L"mcchar = ?,gender = ?,ideal = ?,label = ? WHERE id = ?;",
                                    RepoTable::MyCharacter));
  // The id follows the nine shared values as parameter 10. An id that no row has changes nothing
  // and still returns true.
  return db.Written(BindCharacterValues(update, record) && update.Bind(10, int64_t{record.id}) &&
                    update.Step() == SQLITE_DONE);
}

std::optional<std::wstring> RepositoryDatabase::ReadWorldXml(std::wstring* reason) const {
  Connection db(*this);
  Statement select(db.get(), Format(L"SELECT * FROM %ls;", RepoTable::WorldSet));
  const int step = select.Step();
  // Only the first row is read; SaveWorldXml inserts one only into an empty table.
  if (step == SQLITE_ROW) return select.Text(0);
  // Empty text means that no world has been stored yet, while nullopt means that one may exist
  // unread. A caller that took the second for the first could save an empty world over it.
  if (step == SQLITE_DONE || db.NothingStored()) return std::wstring();
  if (reason) *reason = db.Reason();
  return std::nullopt;
}

bool RepositoryDatabase::SaveWorldXml(const std::wstring& text, const win32::CallSite& where) const {
  win32::NoteWriteSite(where);
  Connection db(*this);
  Statement count(db.get(), Format(L"SELECT COUNT(*) FROM %ls;", RepoTable::WorldSet));
  if (count.Step() != SQLITE_ROW) return db.Written(false);
  // The update has no WHERE: the table is treated as holding a single text, and if it had more
  // rows they would all receive it.
  Statement write(db.get(), Format(count.Integer(0) > 0 ? L"UPDATE %ls SET xml = ?;"
                                                        : L"INSERT INTO %ls (xml) VALUES (?);",
                                   RepoTable::WorldSet));
  return db.Written(write.Bind(1, text) && write.Step() == SQLITE_DONE);
}

void RepositoryDatabase::ReportWriteFailure(const std::wstring& reason) const {
  // Placed over the window whose change failed, so the box does not open behind it.
  win32::ShowMessageBoxOver(changingWindow_, RepositoryWriteFailureText(repositoryPath, reason), L"文件写入失败",
                            win32::MsgButtons::Ok, win32::MsgIcon::Warning);
}

void RepositoryDatabase::ReportReadFailure(const std::wstring& reason, const std::wstring& consequence) const {
  // The consequence is the caller's own sentence about what cannot be done now, shown as the last
  // line.
  win32::ShowMessageBox(win32::FormatWide(L"读取数据库文件%ls失败\n%ls\n%ls", repositoryPath.c_str(), reason.c_str(),
                                          consequence.c_str()),
                        L"文件读取失败", win32::MsgButtons::Ok, win32::MsgIcon::Warning);
}

std::wstring RepositoryWriteFailureText(const std::wstring& path, const std::wstring& reason) {
  return win32::FormatWide(L"写入数据库文件%ls失败\n%ls\n修改没有保存", path.c_str(), reason.c_str());
}

// --- repository info and creation -----------------------------------------------------------------

bool RepositoryDatabase::CreateRepositoryTables(const std::wstring& name, const std::wstring& author,
                                                std::wstring* error, const win32::CallSite& where) const {
  win32::NoteWriteSite(where);
  // Failures go into the error text and not into a box: OnNewRepository shows it over its dialog,
  // which stays open with what was typed.
  auto fail = [error](std::wstring why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (repositoryPath.empty()) return fail(L"没有填写数据库文件的路径");
  const std::string native = win32::NativePath(repositoryPath);
  // The path names the database file itself: a folder there is the user's, never replaced.
  if (win32::DirectoryExists(repositoryPath))
    return fail(win32::FormatWide(L"%ls是一个文件夹，不能作为数据库文件\n请填写数据库文件的完整路径",
                                  repositoryPath.c_str()));
  // Something at the path that is no regular file (a socket, a link to nothing) is not this
  // function's to replace.
  std::error_code ec;
  // symlink_status looks at the entry itself and does not follow a link, so a link to nothing
  // exists here although FileExists finds no file; that combination is refused.
  if (std::filesystem::exists(std::filesystem::symlink_status(native, ec)) && !win32::FileExists(repositoryPath))
    return fail(win32::FormatWide(L"无法替换文件%ls\n文件可能正在被占用", repositoryPath.c_str()));
  // The new repository is made whole beside the path, then put in its place by the atomic writer:
  // a file there stays as it was until then, also when the new one cannot be made.
  RepositoryDatabase made;
  made.repositoryPath = repositoryPath + L".new~";
  // Any entry of the name is the user's (a link to nothing and a pipe too): the scratch name is free.
  const auto taken = [](const std::wstring& path) {
    std::error_code statError;
    return std::filesystem::exists(std::filesystem::symlink_status(win32::NativePath(path), statError));
  };
  // For "a.db" the names tried are "a.db.new~", "a.db.new1~", "a.db.new2~" and so on, until one
  // has no entry.
  for (int n = 1; taken(made.repositoryPath); ++n)
    made.repositoryPath = win32::FormatWide(L"%ls.new%d~", repositoryPath.c_str(), n);
  const std::string madeNative = win32::NativePath(made.repositoryPath);
  bool ok = false;
  {
    // The block closes this connection before the file is read back below, so the bytes copied are
    // those of a finished database.
    Connection db(made);
    if (db.Exec(Format(kCreateStatements[0], RepoTable::Info))) {
      Statement insert(db.get(), Format(L"insert into %ls(name,author) values(?,?);", RepoTable::Info));
      ok = insert.Bind(1, name) && insert.Bind(2, author) && insert.Step() == SQLITE_DONE;
      // Starts at 1 because the info table was made above. Exec stands before "&& ok", so every
      // table is tried even after a failure, and one failure is enough to give up the result.
      for (size_t i = 1; i < std::size(kAllRepoTables); ++i)
        ok = db.Exec(Format(kCreateStatements[i], kAllRepoTables[i])) && ok;
    }
  }
  std::vector<uint8_t> bytes;
  // The chain stops at the first failure: the file at the path is written only once every table
  // was made and the scratch file was read back whole.
  ok = ok && win32::ReadWholeFile(made.repositoryPath, bytes) &&
       win32::WriteFileReplacing(repositoryPath, bytes.data(), bytes.size(), nullptr, where);
  // The made file is only the new one's first copy: it never stays behind.
  std::remove(madeNative.c_str());
  if (ok) return true;
  return fail(win32::FormatWide(L"无法创建数据库文件%ls\n目录可能无法写入", repositoryPath.c_str()));
}

bool RepositoryDatabase::ReadRepositoryInfo(std::wstring* name, std::wstring* author,
                                            std::wstring* reason) const {
  // Emptied first, so a failed read cannot leave old values behind. The name and author pointers
  // must not be null; the reason may be.
  name->clear();
  author->clear();
  Connection db(*this);
  Statement select(db.get(), Format(L"select * from %ls", RepoTable::Info));
  const int step = select.Step();
  if (step != SQLITE_ROW) {
    // An info table that is empty or absent is a successful read of two empty texts. False tells
    // OnRepositoryInfo not to open its dialog, where saving would replace values it could not
    // show.
    if (step == SQLITE_DONE || db.NothingStored()) return true;
    if (reason) *reason = db.Reason();
    return false;
  }
  *name = select.Text(0);
  *author = select.Text(1);
  return true;
}

bool RepositoryDatabase::ReplaceRepositoryInfo(const std::wstring& name,
                                               const std::wstring& author, const win32::CallSite& where) const {
  win32::NoteWriteSite(where);
  Connection db(*this);
  // One transaction: a failed insert must not leave the repository without its info row.
  if (!db.Exec(L"BEGIN IMMEDIATE;")) return db.Written(false);
  // Deleting all rows and inserting one keeps the table at a single row, whatever it held before.
  bool ok = db.Exec(Format(L"delete from %ls;", RepoTable::Info));
  if (ok) {
    Statement insert(db.get(), Format(L"insert into %ls(name,author) values(?,?);", RepoTable::Info));
    ok = insert.Bind(1, name) && insert.Bind(2, author) && insert.Step() == SQLITE_DONE;
  }
  // The delete takes effect only with the insert, at this COMMIT; a failure of either, or of the
  // COMMIT, rolls back to the old row.
  if (ok && db.Exec(L"COMMIT;")) return true;
  db.Written(false);  // named before the rollback replaces the connection's message
  db.Exec(L"ROLLBACK;");
  return false;
}

// --- the work timer's table -----------------------------------------------------------------------

bool RepositoryDatabase::CreateSportTable(const win32::CallSite& where) const {
  win32::NoteWriteSite(where);
  Connection db(*this);
  // Unlike the user's writes, the timer's do not pass through Written. They can be repeated every
  // second, and a box for each would flood the user; UpdateWorkTimer names the failure once
  // itself.
  return db.Exec(Format(kCreateStatements[7], RepoTable::SportBody));
}

bool RepositoryDatabase::ReadLastSport(int64_t* lastsport) const {
  Connection db(*this);
  Statement select(db.get(), Format(L"SELECT lastsport FROM %ls;", RepoTable::SportBody));
  // False means no row or a failed read alike, and leaves the output unchanged. UpdateWorkTimer
  // answers it by inserting the current time.
  if (select.Step() != SQLITE_ROW) return false;
  *lastsport = select.Integer(0);
  return true;
}

bool RepositoryDatabase::DeleteSportRows(const win32::CallSite& where) const {
  win32::NoteWriteSite(where);
  Connection db(*this);
  // With the table emptied, the next ReadLastSport returns false and the timer inserts a fresh
  // start; this is how a new day begins at zero minutes.
  return db.Exec(Format(L"DELETE FROM %ls;", RepoTable::SportBody));
}

bool RepositoryDatabase::UpdateLastSport(int64_t lastsport, const win32::CallSite& where) const {
  win32::NoteWriteSite(where);
  Connection db(*this);
  // The number is written as quoted text, but the column's INTEGER affinity converts it, so
  // Integer() reads a number back. With no row in the table nothing is updated and the result is
  // still true.
  return db.Exec(win32::FormatWide(L"UPDATE %ls SET lastsport = '%lld'",
                                   RepoTableName(RepoTable::SportBody), static_cast<long long>(lastsport)));
}

bool RepositoryDatabase::InsertLastSport(int64_t lastsport, const win32::CallSite& where) const {
  win32::NoteWriteSite(where);
  Connection db(*this);
  // Adds a row without looking for one. UpdateWorkTimer calls it only after ReadLastSport returned
  // no value, which normally keeps the table at one row.
  return db.Exec(win32::FormatWide(L"INSERT INTO %ls (lastsport)VALUES ('%lld');",
                                   RepoTableName(RepoTable::SportBody), static_cast<long long>(lastsport)));
}
