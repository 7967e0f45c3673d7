// The settings repository: one SQLite 3 file with the repository's name and author, the diary, the
// calendar options, the character tags, the characters, the world tree and the last rest time.
//
// No connection is kept: every operation opens its own connection on `repositoryPath` (read-write,
// created when missing, no busy timeout) and closes it before it returns, so other processes may
// use the file between two operations. Table and column names are program constants
// (RepoTable, RepoColumn); every key and value is a bound parameter, stored as given.
// Text crosses the boundary as UTF-8; a text read back ends at its first NUL character; NULL
// reads as "" (or 0).
// Failure: reads show nothing and give "", an empty list, 0 or false. Writes change nothing and
// return false (a file that is no database, a missing table, a lock held by another connection,
// a full disk, a file or folder that cannot be written, no repository open); the writes of the
// user's data (values, rows, tags, characters, the world text, name and author) also name the
// failure in one box, caption "文件写入失败", with the file and SQLite's reason (and the system's
// when a file operation failed): RepositoryWriteFailureText. The work timer's own table writes
// stay silent, and creation says why in its result.
// Thread: one operation at a time (the user-interface thread).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/call_site.h"

struct sqlite3;
class CWnd;

enum class RepoTable { Info, Calendar, Option, McPos, McChar, MyCharacter, WorldSet, SportBody };
enum class RepoColumn { Name, Author, Date, Diary, Field, Value, McPos, McChar, Xml, LastSport, Id };

constexpr RepoTable kAllRepoTables[] = {RepoTable::Info,   RepoTable::Calendar,    RepoTable::Option,
                                        RepoTable::McPos,  RepoTable::McChar,      RepoTable::MyCharacter,
                                        RepoTable::WorldSet, RepoTable::SportBody};

const wchar_t* RepoTableName(RepoTable table);
// The text of the box of a failed write: "写入数据库文件<path>失败\n<reason>\n修改没有保存".
std::wstring RepositoryWriteFailureText(const std::wstring& path, const std::wstring& reason);
const wchar_t* RepoColumnName(RepoColumn column);

// The setting labels of a character or a location: each name once, kept in the order added
// (the order BuildLabelList writes them).
class LabelSet {
 public:
  // False when the name is already there.
  bool Insert(const std::wstring& name);
  bool Erase(const std::wstring& name);
  bool Contains(const std::wstring& name) const;
  void Clear() { names_.clear(); }
  size_t Size() const { return names_.size(); }
  bool Empty() const { return names_.empty(); }
  const std::vector<std::wstring>& Names() const { return names_; }
  bool operator==(const LabelSet& other) const;

 private:
  std::vector<std::wstring> names_;
};

// One row of `lxsys_mycharacter` (id -1: not stored yet).
struct CharacterRecord {
  int32_t id = -1;
  std::wstring facepng;
  int32_t lifetype = 0;
  std::wstring image;
  std::wstring name;
  std::wstring mcpos;
  std::wstring mcchar;
  int32_t gender = 0;
  std::wstring ideal;
  std::wstring label;
};

// Fills `out` with the `Name` of every top-level element of the label-list text (an element
// without it adds ""). A text that does not parse leaves it empty and gives false, `why` saying
// where (ParseXmlChecked).
bool ParseLabelList(LabelSet& out, const std::wstring& text, std::wstring* why = nullptr);
// One `Set Name="…"` element per name in the set's order, printed indented without declaration;
// "" for an empty set.
std::wstring BuildLabelList(const LabelSet& labels);

class RepositoryDatabase {
 public:
  // The open repository; empty while none is open.
  std::wstring repositoryPath;

  // A new connection (the caller closes it with CloseConnection), or null for an empty path or
  // a file that cannot be opened.
  sqlite3* OpenDatabase() const;
  // Closes the connection, finalizing any statement still open on it first.
  static void CloseConnection(sqlite3* db);

  // The value of the row with the key, empty when there is none and also when it cannot be read.
  std::wstring ReadRepositoryValue(RepoTable table, RepoColumn keyColumn, const std::wstring& key,
                                   RepoColumn valueColumn) const;
  // The same, empty only when no row has the key: nothing when it could not be read (`reason` then
  // says why, for the user). For a value the user edits and stores back over what is stored.
  std::optional<std::wstring> TryReadRepositoryValue(RepoTable table, RepoColumn keyColumn,
                                                     const std::wstring& key, RepoColumn valueColumn,
                                                     std::wstring* reason = nullptr) const;
  // Inserts the row when no row has the key, else updates those rows. True when stored.
  bool WriteRepositoryValue(RepoTable table, RepoColumn keyColumn, const std::wstring& key,
                            RepoColumn valueColumn, const std::wstring& value, const win32::CallSite& where = win32::CallSite::Current()) const;
  // The same for several keys (key, value) in one transaction: all are stored, or none.
  bool WriteRepositoryValues(RepoTable table, RepoColumn keyColumn, RepoColumn valueColumn,
                             const std::vector<std::pair<std::wstring, std::wstring>>& values, const win32::CallSite& where = win32::CallSite::Current()) const;
  bool DeleteRepositoryRow(RepoTable table, RepoColumn keyColumn, const std::wstring& key, const win32::CallSite& where = win32::CallSite::Current()) const;
  // One-column tag tables: renames the rows holding `oldText`, or inserts `newText` when none does.
  bool WriteRepositoryText(RepoTable table, RepoColumn column, const std::wstring& oldText,
                           const std::wstring& newText, const win32::CallSite& where = win32::CallSite::Current()) const;
  // Every row's value of the column. False when they could not be read (`out` then empty, `reason`
  // saying why, for the user); a file made without the table holds none.
  bool ReadRepositoryColumn(std::vector<std::wstring>& out, RepoTable table, RepoColumn column,
                            std::wstring* reason = nullptr) const;
  // The table's row count; 0 also when it cannot be read: only for showing it.
  int32_t CountRepositoryRows(RepoTable table) const;
  // The same, nothing when it could not be read (`reason` then says why, for the user).
  std::optional<int32_t> TryCountRepositoryRows(RepoTable table, std::wstring* reason = nullptr) const;
  bool TableExists(RepoTable table) const;
  // Whether the file at the path is plainly no repository: no database at all, or a database
  // lacking any of the tables a new repository is made with (all but the work timer's, which the
  // editor adds itself). Read on a read-only connection, so that nothing is written to it. True
  // with `reason` saying why for the user ("文件中缺少设定仓库的表：" and the missing tables). A read that fails for another reason (a lock, a failing disk) is no
  // answer: false, and the reads that follow name their own failures.
  bool IsNoRepository(std::wstring* reason) const;
  // Every row of `lxsys_mycharacter`, ascending `id`. False when the rows could not be read
  // (`out` then empty, `reason` saying why, for the user); a file made without the table holds
  // no characters.
  bool LoadCharacters(std::vector<CharacterRecord>& out, std::wstring* reason = nullptr) const;
  // Names a failed read in a box: "读取数据库文件<path>失败\n<reason>\n<consequence>", caption
  // "文件读取失败", warning icon.
  void ReportReadFailure(const std::wstring& reason, const std::wstring& consequence) const;
  // Stores the record's nine values as a new row (its `id` is ignored: the table assigns one).
  bool InsertCharacter(const CharacterRecord& record, const win32::CallSite& where = win32::CallSite::Current()) const;
  // Sets the nine values of the row whose `id` is the record's. True when the statement ran (also
  // when no row has that id).
  bool UpdateCharacter(const CharacterRecord& record, const win32::CallSite& where = win32::CallSite::Current()) const;
  // The stored world text, or nothing when it could not be read (`reason` then says why, for the
  // user). An empty text is a world with no places; a failed read is not one.
  std::optional<std::wstring> ReadWorldXml(std::wstring* reason = nullptr) const;
  // The stored world text, empty also when it could not be read: only for showing it.
  std::wstring LoadWorldXml() const { return ReadWorldXml().value_or(std::wstring()); }
  bool SaveWorldXml(const std::wstring& text, const win32::CallSite& where = win32::CallSite::Current()) const;

  // Makes a new repository at the path, the database file's own path: the eight tables and the
  // one `lxsys_info` row. A file there is replaced (the caller has asked), only once the new one
  // is whole; a folder there is never touched. False when it was not made, with `error` saying why
  // in a line or two for the user (a folder at the path, a file that cannot be replaced, a
  // database that cannot be written there); the path then holds what it held, and nothing
  // half-made stays beside it.
  bool CreateRepositoryTables(const std::wstring& name, const std::wstring& author,
                              std::wstring* error = nullptr, const win32::CallSite& where = win32::CallSite::Current()) const;
  // The first `lxsys_info` row's two columns ("" when absent). False when they could not be read
  // (both then "", `reason` saying why, for the user).
  bool ReadRepositoryInfo(std::wstring* name, std::wstring* author, std::wstring* reason = nullptr) const;
  // Replaces the `lxsys_info` rows by one row, on one connection.
  bool ReplaceRepositoryInfo(const std::wstring& name, const std::wstring& author, const win32::CallSite& where = win32::CallSite::Current()) const;

  // Names a failed write of the user's data in a box (the writes above call it themselves), over
  // the window whose change it was (ChangeOf), else over the window in front.
  void ReportWriteFailure(const std::wstring& reason) const;
  // While it lives, the writes are `window`'s change: their failure boxes stand over it, centred
  // on it. Nestable; the innermost wins.
  class ChangeOf {
   public:
    ChangeOf(const RepositoryDatabase& repository, CWnd* window)
        : repository_(repository), previous_(repository.changingWindow_) {
      repository.changingWindow_ = window;
    }
    ~ChangeOf() { repository_.changingWindow_ = previous_; }
    ChangeOf(const ChangeOf&) = delete;
    ChangeOf& operator=(const ChangeOf&) = delete;

   private:
    const RepositoryDatabase& repository_;
    CWnd* previous_;
  };

  // The work timer's statements on `lxsys_sportbody` (seconds since 1970 UTC).
  bool CreateSportTable(const win32::CallSite& where = win32::CallSite::Current()) const;
  // The first row's lastsport; false when there is none.
  bool ReadLastSport(int64_t* lastsport) const;
  bool DeleteSportRows(const win32::CallSite& where = win32::CallSite::Current()) const;
  bool UpdateLastSport(int64_t lastsport, const win32::CallSite& where = win32::CallSite::Current()) const;
  bool InsertLastSport(int64_t lastsport, const win32::CallSite& where = win32::CallSite::Current()) const;

 private:
  mutable CWnd* changingWindow_ = nullptr;  // ChangeOf's window
};
