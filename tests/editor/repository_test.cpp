// The settings repository: schema, reads and writes, label lists, failures.
#include <functional>

#include "editor/shell/repository.h"
#include "platform/win32/message_box.h"
#include "tests/editor/shell_fixture.h"

namespace {

using namespace shell_test;

// Exercises RepositoryDatabase on SQLite files in a temporary folder, and the conversion between a
// LabelSet and its XML text. The fixture gives each test a new repository file. Tables of named
// lambdas hold the cases, and the looping tests recreate the repository before each one, so rows
// from one case cannot reach the next. The failure tests pair a write with a forced fault, then
// compare its return value, the captured message boxes and the bytes of the file. Some checks go
// around the class with raw SQL, so that a mistake shared by its reads and writes would still
// show.
class Repository : public ::testing::Test {
 protected:
  // The counter is static because gtest builds a new fixture object for each test. It is raised
  // before use, so the first test gets repo_1.db and the second repo_2.db.
  void SetUp() override {
    static int serial = 0;
    repository.repositoryPath = TempPath("repo_" + std::to_string(++serial) + ".db");
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can take it that the
    // tables exist.
    ASSERT_TRUE(repository.CreateRepositoryTables(L"仓库", L"作者"));
  }
  // Only the path is set here. Helpers such as Query and Exec take the same path and reach the
  // file without this object.
  RepositoryDatabase repository;
};

// The schema is read from SQLite's own catalogue. The name filter drops SQLite's internal tables,
// and the sort gives a fixed order to compare with.
TEST_F(Repository, NewRepositoryHoldsTheEightTablesAndOneInfoRow) {
  EXPECT_EQ(Query(repository.repositoryPath,
                  "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' "
                  "ORDER BY name"),
            (std::vector<std::string>{"lxsys_calendar", "lxsys_info", "lxsys_mcchar", "lxsys_mcpos",
                                      "lxsys_mycharacter", "lxsys_option", "lxsys_sportbody",
                                      "lxsys_worldset"}));
  // Comparing with a one-element vector also proves that the table holds exactly one row.
  EXPECT_EQ(Query(repository.repositoryPath, "SELECT name || '/' || author FROM lxsys_info"),
            (std::vector<std::string>{"仓库/作者"}));
  std::wstring name, author;
  repository.ReadRepositoryInfo(&name, &author);
  EXPECT_EQ(name, L"仓库");
  EXPECT_EQ(author, L"作者");
  // Ties the enum to the schema: each RepoTable value must map to a name that is really in the
  // file.
  for (RepoTable table : kAllRepoTables) EXPECT_TRUE(repository.TableExists(table)) << RepoTableName(table);
}

// The diary row is there to be lost. A count of 0 afterwards shows that the old contents went, and
// one info row shows that the new name did not join the old one.
TEST_F(Repository, CreatingReplacesAnyFileAtThePath) {
  repository.WriteRepositoryValue(RepoTable::Calendar, RepoColumn::Date, L"2024-3-5", RepoColumn::Diary, L"x");
  ASSERT_TRUE(repository.CreateRepositoryTables(L"新", L""));
  EXPECT_EQ(repository.CountRepositoryRows(RepoTable::Calendar), 0);
  EXPECT_EQ(repository.CountRepositoryRows(RepoTable::Info), 1);
}

// The check returns void, so a failed ASSERT inside it leaves only that lambda and the loop goes
// on to the next case.
struct EdgeCase {
  const char* name;
  std::function<void(RepositoryDatabase&)> check;
};

const EdgeCase kEdgeCases[] = {
    {"insert then update gives one row",
     [](RepositoryDatabase& r) {
       EXPECT_TRUE(r.WriteRepositoryValue(RepoTable::Calendar, RepoColumn::Date, L"2024-3-5", RepoColumn::Diary, L"一"));
       EXPECT_EQ(r.CountRepositoryRows(RepoTable::Calendar), 1);
       // The key is the same as in the first write, so the existing row must be updated. A second
       // insert would make the count 2.
       EXPECT_TRUE(r.WriteRepositoryValue(RepoTable::Calendar, RepoColumn::Date, L"2024-3-5", RepoColumn::Diary, L"二"));
       EXPECT_EQ(r.CountRepositoryRows(RepoTable::Calendar), 1);
       EXPECT_EQ(r.ReadRepositoryValue(RepoTable::Calendar, RepoColumn::Date, L"2024-3-5", RepoColumn::Diary), L"二");
     }},
    {"a missing key reads empty and deleting it changes nothing",
     [](RepositoryDatabase& r) {
       r.WriteRepositoryValue(RepoTable::Option, RepoColumn::Field, L"calendar_bk_alpha", RepoColumn::Value, L"7");
       // The table holds a row under another field name, so an empty result shows that the lookup
       // goes by key and does not just take the first row.
       EXPECT_EQ(r.ReadRepositoryValue(RepoTable::Option, RepoColumn::Field, L"calendar_bk_filename", RepoColumn::Value), L"");
       // True means that the statement ran, not that a row was removed. Callers may delete a key
       // without checking for it first.
       EXPECT_TRUE(r.DeleteRepositoryRow(RepoTable::Option, RepoColumn::Field, L"calendar_bk_filename"));
       EXPECT_EQ(r.CountRepositoryRows(RepoTable::Option), 1);
     }},
    {"a value stored with its terminating NUL reads back without it",
     [](RepositoryDatabase& r) {
       // The row goes in through the raw handle because the test needs control of the byte length.
       // With length 4, SQLite keeps the NUL as part of the text, and a reader that trusted the
       // stored length would return four characters, unequal to "abc".
       sqlite3* db = r.OpenDatabase();
       ASSERT_NE(db, nullptr);
       sqlite3_stmt* stmt = nullptr;
       ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO lxsys_calendar (date,diary) VALUES ('2024-1-2',?)", -1, &stmt, nullptr), SQLITE_OK);
       sqlite3_bind_text(stmt, 1, "abc", 4, SQLITE_STATIC);  // 3 characters and the NUL
       EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
       sqlite3_finalize(stmt);
       RepositoryDatabase::CloseConnection(db);
       EXPECT_EQ(r.ReadRepositoryValue(RepoTable::Calendar, RepoColumn::Date, L"2024-1-2", RepoColumn::Diary), L"abc");
     }},
    {"closing finalizes a statement left open, releasing the file",
     [](RepositoryDatabase& r) {
       r.WriteRepositoryValue(RepoTable::Calendar, RepoColumn::Date, L"2024-1-1", RepoColumn::Diary, L"a");
       r.WriteRepositoryValue(RepoTable::Calendar, RepoColumn::Date, L"2024-1-2", RepoColumn::Diary, L"b");
       sqlite3* db = r.OpenDatabase();
       ASSERT_NE(db, nullptr);
       sqlite3_stmt* stmt = nullptr;
       ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT * FROM lxsys_calendar", -1, &stmt, nullptr), SQLITE_OK);
       ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);  // a read in progress holds the file's shared lock
       // The statement is deliberately not finalized. Plain sqlite3_close refuses with SQLITE_BUSY
       // while a statement is open and would leave the shared lock in place, so CloseConnection
       // has to finalize it first.
       RepositoryDatabase::CloseConnection(db);
       // An exclusive transaction from a new connection can start only when no other connection
       // holds a lock, so this is the proof that the file was released.
       EXPECT_TRUE(Exec(r.repositoryPath, "BEGIN EXCLUSIVE; COMMIT;"));
       EXPECT_TRUE(r.WriteRepositoryValue(RepoTable::Calendar, RepoColumn::Date, L"2024-1-3", RepoColumn::Diary, L"c"));
     }},
    {"a tag with an apostrophe is added, renamed and deleted",
     [](RepositoryDatabase& r) {
       std::vector<std::wstring> tags;
       // An empty old value means add; a non-empty one names the row to rename, as in the second
       // call. The apostrophe would end an SQL string literal if the text were pasted into the
       // statement.
       EXPECT_TRUE(r.WriteRepositoryText(RepoTable::McPos, RepoColumn::McPos, L"", L"O'Brien"));
       r.ReadRepositoryColumn(tags, RepoTable::McPos, RepoColumn::McPos);
       EXPECT_EQ(tags, std::vector<std::wstring>{L"O'Brien"});
       EXPECT_TRUE(r.WriteRepositoryText(RepoTable::McPos, RepoColumn::McPos, L"O'Brien", L"D'Arcy \"x\""));
       // The vector is not cleared between reads, so ReadRepositoryColumn must replace its
       // contents. The final empty check depends on that too.
       r.ReadRepositoryColumn(tags, RepoTable::McPos, RepoColumn::McPos);
       EXPECT_EQ(tags, std::vector<std::wstring>{L"D'Arcy \"x\""});
       EXPECT_TRUE(r.DeleteRepositoryRow(RepoTable::McPos, RepoColumn::McPos, L"D'Arcy \"x\""));
       r.ReadRepositoryColumn(tags, RepoTable::McPos, RepoColumn::McPos);
       EXPECT_TRUE(tags.empty());
     }},
    {"world XML saved twice keeps one row with the last text",
     [](RepositoryDatabase& r) {
       EXPECT_EQ(r.LoadWorldXml(), L"");
       EXPECT_TRUE(r.SaveWorldXml(L"<Pos Name=\"a\"/>"));
       EXPECT_EQ(r.CountRepositoryRows(RepoTable::WorldSet), 1);
       EXPECT_TRUE(r.SaveWorldXml(L"<Pos Name=\"b\"/>"));
       EXPECT_EQ(r.CountRepositoryRows(RepoTable::WorldSet), 1);
       EXPECT_EQ(r.LoadWorldXml(), L"<Pos Name=\"b\"/>");
     }},
    {"the sport table exists only once made",
     [](RepositoryDatabase& r) {
       // A new repository already has this table, so it is dropped to reach the state in which
       // CreateSportTable has work to do.
       ASSERT_TRUE(Exec(r.repositoryPath, "DROP TABLE lxsys_sportbody"));
       EXPECT_FALSE(r.TableExists(RepoTable::SportBody));
       EXPECT_TRUE(r.CreateSportTable());
       EXPECT_TRUE(r.TableExists(RepoTable::SportBody));
     }},
    {"replacing the info row is all or nothing",
     [](RepositoryDatabase& r) {
       EXPECT_TRUE(r.ReplaceRepositoryInfo(L"新", L"人"));
       EXPECT_EQ(Query(r.repositoryPath, "SELECT name || '|' || author FROM lxsys_info"), std::vector<std::string>{"新|人"});
       // An insert that fails after the delete leaves the old row.
       ASSERT_TRUE(Exec(r.repositoryPath, "CREATE TRIGGER refuse BEFORE INSERT ON lxsys_info BEGIN SELECT RAISE(ABORT, 'no'); END;"));
       // RAISE(ABORT) undoes only the failing insert and leaves the transaction open. The deleted
       // row comes back only if ReplaceRepositoryInfo rolls the whole transaction back.
       EXPECT_FALSE(r.ReplaceRepositoryInfo(L"丢", L"失"));
       EXPECT_EQ(Query(r.repositoryPath, "SELECT name || '|' || author FROM lxsys_info"), std::vector<std::string>{"新|人"});
     }},
    {"characters load by column position in row order",
     [](RepositoryDatabase& r) {
       // The ids are left out, and the checks below expect 1 and 2 in insertion order. The second
       // row is NULL in every listed column but the name, which must load as empty text and 0.
       ASSERT_TRUE(Exec(r.repositoryPath,
                        "INSERT INTO lxsys_mycharacter (facepng,lifetype,image,name,mcpos,mcchar,gender,ideal,label) "
                        "VALUES ('f.png',1,'印象','甲','前','勇',2,'理想','<Set Name=\"l\"/>'),"
                        "(NULL,NULL,NULL,'乙',NULL,NULL,NULL,NULL,NULL)"));
       // Starts with three records for two rows, so a load that appended or only overwrote would
       // end with the wrong size.
       std::vector<CharacterRecord> characters(3);
       r.LoadCharacters(characters);
       ASSERT_EQ(characters.size(), 2u);
       EXPECT_EQ(characters[0].id, 1);
       EXPECT_EQ(characters[0].facepng, L"f.png");
       EXPECT_EQ(characters[0].lifetype, 1);
       EXPECT_EQ(characters[0].image, L"印象");
       EXPECT_EQ(characters[0].name, L"甲");
       EXPECT_EQ(characters[0].mcpos, L"前");
       EXPECT_EQ(characters[0].mcchar, L"勇");
       EXPECT_EQ(characters[0].gender, 2);
       EXPECT_EQ(characters[0].ideal, L"理想");
       EXPECT_EQ(characters[0].label, L"<Set Name=\"l\"/>");
       EXPECT_EQ(characters[1].id, 2);
       EXPECT_EQ(characters[1].facepng, L"");
       EXPECT_EQ(characters[1].gender, 0);
     }},
    {"a lock held by another connection fails the write at once and reports it",
     [](RepositoryDatabase& r) {
       // The exclusive lock of this second connection shuts out readers as well as writers, so
       // each call below meets a busy file.
       sqlite3* other = nullptr;
       ASSERT_EQ(sqlite3_open(win32::WideToUtf8(r.repositoryPath).c_str(), &other), SQLITE_OK);
       ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
       EXPECT_FALSE(r.WriteRepositoryValue(RepoTable::Calendar, RepoColumn::Date, L"2024-3-5", RepoColumn::Diary, L"x"));
       EXPECT_FALSE(r.DeleteRepositoryRow(RepoTable::Calendar, RepoColumn::Date, L"2024-3-5"));
       EXPECT_FALSE(r.WriteRepositoryText(RepoTable::McChar, RepoColumn::McChar, L"", L"x"));
       EXPECT_FALSE(r.SaveWorldXml(L"x"));
       EXPECT_FALSE(r.ReplaceRepositoryInfo(L"n", L"a"));
       // The row exists, yet the read gives empty text: a caller cannot tell a locked file from a
       // missing value by the result alone.
       EXPECT_EQ(r.ReadRepositoryValue(RepoTable::Info, RepoColumn::Name, L"仓库", RepoColumn::Author), L"");
       sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
       sqlite3_close(other);
       // With the lock gone, no diary row and the old author show that none of the refused writes
       // was applied later.
       EXPECT_EQ(r.CountRepositoryRows(RepoTable::Calendar), 0);
       EXPECT_EQ(r.ReadRepositoryValue(RepoTable::Info, RepoColumn::Name, L"仓库", RepoColumn::Author), L"作者");
     }},
};

TEST_F(Repository, EdgeCases) {
  win32::MessageBoxCapture boxes;  // failed writes name themselves
  for (const EdgeCase& c : kEdgeCases) {
    SCOPED_TRACE(c.name);
    // The cases count rows and expect ids from 1, so each needs a file of its own making. This
    // also lets them be reordered or run alone.
    ASSERT_TRUE(repository.CreateRepositoryTables(L"仓库", L"作者"));
    c.check(repository);
  }
}

// Every write of the user's data, on a repository holding one row of each kind.
struct UserWrite {
  const char* name;
  std::function<bool(const RepositoryDatabase&)> write;
};

// The changes and deletions name rows that SeedEveryKindOfRow makes: the diary of 2024-3-5, the
// tags 勇敢 and 村长, and character 1. Keep the two in step, because each write here must really alter
// the seeded file.
const UserWrite kUserWrites[] = {
    {"diary of a new day", [](const RepositoryDatabase& r) {
       return r.WriteRepositoryValue(RepoTable::Calendar, RepoColumn::Date, L"2024-3-6", RepoColumn::Diary, L"新");
     }},
    {"diary changed", [](const RepositoryDatabase& r) {
       return r.WriteRepositoryValue(RepoTable::Calendar, RepoColumn::Date, L"2024-3-5", RepoColumn::Diary, L"改");
     }},
    {"diary deleted", [](const RepositoryDatabase& r) {
       return r.DeleteRepositoryRow(RepoTable::Calendar, RepoColumn::Date, L"2024-3-5");
     }},
    {"calendar option", [](const RepositoryDatabase& r) {
       return r.WriteRepositoryValue(RepoTable::Option, RepoColumn::Field, L"calendar_bk_alpha", RepoColumn::Value, L"9");
     }},
    {"tag added", [](const RepositoryDatabase& r) {
       return r.WriteRepositoryText(RepoTable::McChar, RepoColumn::McChar, L"", L"胆小");
     }},
    {"tag renamed", [](const RepositoryDatabase& r) {
       return r.WriteRepositoryText(RepoTable::McChar, RepoColumn::McChar, L"勇敢", L"胆小");
     }},
    {"tag deleted", [](const RepositoryDatabase& r) {
       return r.DeleteRepositoryRow(RepoTable::McPos, RepoColumn::McPos, L"村长");
     }},
    {"character added", [](const RepositoryDatabase& r) {
       CharacterRecord record;
       record.name = L"乙";
       return r.InsertCharacter(record);
     }},
    {"character changed", [](const RepositoryDatabase& r) {
       CharacterRecord record;
       record.id = 1;
       record.name = L"丙";
       return r.UpdateCharacter(record);
     }},
    {"character deleted", [](const RepositoryDatabase& r) {
       return r.DeleteRepositoryRow(RepoTable::MyCharacter, RepoColumn::Id, L"1");
     }},
    {"world tree", [](const RepositoryDatabase& r) { return r.SaveWorldXml(L"<Pos Name=\"b\"/>"); }},
    {"name and author", [](const RepositoryDatabase& r) { return r.ReplaceRepositoryInfo(L"新名", L"新作者"); }},
};

// ASSERT in a helper returns from the helper only. A failed seed is reported, but the calling test
// carries on.
void SeedEveryKindOfRow(const RepositoryDatabase& r) {
  ASSERT_TRUE(r.WriteRepositoryValue(RepoTable::Calendar, RepoColumn::Date, L"2024-3-5", RepoColumn::Diary, L"旧"));
  ASSERT_TRUE(r.WriteRepositoryValue(RepoTable::Option, RepoColumn::Field, L"calendar_bk_alpha", RepoColumn::Value, L"128"));
  ASSERT_TRUE(r.WriteRepositoryText(RepoTable::McChar, RepoColumn::McChar, L"", L"勇敢"));
  ASSERT_TRUE(r.WriteRepositoryText(RepoTable::McPos, RepoColumn::McPos, L"", L"村长"));
  CharacterRecord record;
  record.name = L"甲";
  ASSERT_TRUE(r.InsertCharacter(record));
  ASSERT_TRUE(r.SaveWorldXml(L"<Pos Name=\"a\"/>"));
}

// A write that fails says so in one box naming the file and the reason, returns false and leaves
// the file as it was: a full disk and a lock (which hold for root too) on every write.
TEST_F(Repository, EveryFailedWriteOfTheUsersDataIsNamedAndChangesNothing) {
  for (const RepoWriteFailure failure : kRepoWriteFailures) {
    for (const UserWrite& w : kUserWrites) {
      SCOPED_TRACE(std::string(FailingRepositoryWrites::Name(failure)) + ": " + w.name);
      ASSERT_TRUE(repository.CreateRepositoryTables(L"仓库", L"作者"));
      SeedEveryKindOfRow(repository);
      const fs::path file(win32::WideToUtf8(repository.repositoryPath));
      // The whole file is kept as bytes, so a change outside the rows a query would show is
      // noticed too.
      const std::string before = ReadFile(file);
      // A new capture for each pair of failure and write, so the count of 1 below belongs to this
      // write alone.
      win32::MessageBoxCapture boxes;
      std::wstring reason;
      {
        // The inner block sets how long the fault lasts: it must be over before the file is
        // compared and the write repeated. The reason is copied out because it is needed after
        // that.
        FailingRepositoryWrites failing(failure, repository.repositoryPath);
        reason = failing.Reason();
        EXPECT_FALSE(w.write(repository));
      }
      ASSERT_EQ(boxes.Count(), 1u);
      EXPECT_EQ(boxes.Boxes()[0].caption, L"文件写入失败");
      EXPECT_EQ(boxes.Boxes()[0].text, RepositoryWriteBox(repository.repositoryPath, reason));
      EXPECT_EQ(ReadFile(file), before);
      // A journal left behind would mean an unfinished transaction, which the next open would have
      // to roll back.
      EXPECT_FALSE(fs::exists(file.string() + "-journal"));
      // Once the failure is gone the same write is stored, without a box.
      EXPECT_TRUE(w.write(repository));
      // The capture keeps counting, so 1 is still the box from the failed attempt and the repeat
      // added none.
      EXPECT_EQ(boxes.Count(), 1u);
      // Guards the test itself: a write that never changed anything would also pass the
      // unchanged-file check above.
      EXPECT_NE(ReadFile(file), before);
    }
  }
}

// A repository whose path no longer leads to a file: the open fails, and the box says why.
TEST_F(Repository, AWriteToAPathThatCannotBeOpenedNamesTheSystemsReason) {
  { std::ofstream(WorkFolder::root / "plain_file") << "x"; }
  struct PathCase {
    const char* name;
    std::wstring path;
    std::wstring reason;
  };
  // The expected reason is SQLite's message followed by the system's error text in brackets. The
  // first path uses a regular file as a folder; the second has a name of 303 characters, above the
  // usual Linux limit of 255 bytes.
  const PathCase cases[] = {
      {"a folder that is a file", TempPath("plain_file/repo.db"), L"unable to open database file (Not a directory)"},
      {"a name too long", TempPath(std::string(300, 'n') + ".db"), L"unable to open database file (File name too long)"},
  };
  for (const PathCase& c : cases) {
    for (const UserWrite& w : kUserWrites) {
      SCOPED_TRACE(std::string(c.name) + ": " + w.name);
      RepositoryDatabase gone;
      gone.repositoryPath = c.path;
      win32::MessageBoxCapture boxes;
      EXPECT_FALSE(w.write(gone));
      ASSERT_EQ(boxes.Count(), 1u);
      EXPECT_EQ(boxes.Boxes()[0].text, RepositoryWriteBox(c.path, c.reason));
    }
  }
  // The file standing where a folder was expected must be neither replaced nor written to.
  EXPECT_EQ(ReadFile(WorkFolder::root / "plain_file"), "x");
}

// The work timer's own row is no work of the user's: its failures stay silent.
TEST_F(Repository, TheWorkTimersWritesFailSilently) {
  ASSERT_TRUE(repository.InsertLastSport(4));  // the table is made with the repository
  win32::MessageBoxCapture boxes;
  // This object lives to the end of the test, so all three calls run under the lock. They still
  // return false; only the message box is left out.
  FailingRepositoryWrites failing(RepoWriteFailure::kLocked, repository.repositoryPath);
  EXPECT_FALSE(repository.InsertLastSport(5));
  EXPECT_FALSE(repository.UpdateLastSport(6));
  EXPECT_FALSE(repository.DeleteSportRows());
  EXPECT_EQ(boxes.Count(), 0u);
}

// Uses no fixture and sets no path on the first object. Reads then give empty text, 0 or false,
// the same answers as for a repository without the data, while writes report failure.
TEST(RepositoryWithoutFile, ReadsAreEmptyAndWritesFail) {
  win32::MessageBoxCapture boxes;  // failed writes name themselves
  RepositoryDatabase none;
  EXPECT_EQ(none.OpenDatabase(), nullptr);
  EXPECT_EQ(none.ReadRepositoryValue(RepoTable::Calendar, RepoColumn::Date, L"2024-3-5", RepoColumn::Diary), L"");
  EXPECT_FALSE(none.WriteRepositoryValue(RepoTable::Calendar, RepoColumn::Date, L"2024-3-5", RepoColumn::Diary, L"x"));
  EXPECT_EQ(none.CountRepositoryRows(RepoTable::Calendar), 0);
  EXPECT_FALSE(none.TableExists(RepoTable::Info));
  EXPECT_FALSE(none.CreateRepositoryTables(L"a", L"b"));

  // A file that is no database opens, reads empty and refuses writes without harm.
  RepositoryDatabase text;
  text.repositoryPath = TempPath("not_a_database.db");
  { std::ofstream(WorkFolder::root / "not_a_database.db") << "just some text, long enough to be read as a header......"; }
  // The outputs start filled, so the empty results show that a failed read clears them and does
  // not leave the caller's old values.
  std::wstring name = L"x", author = L"y";
  text.ReadRepositoryInfo(&name, &author);
  EXPECT_EQ(name, L"");
  EXPECT_EQ(author, L"");
  EXPECT_FALSE(text.WriteRepositoryValue(RepoTable::Option, RepoColumn::Field, L"k", RepoColumn::Value, L"v"));
  EXPECT_EQ(ReadFile(WorkFolder::root / "not_a_database.db").substr(0, 9), "just some");
}

struct LabelCase {
  const char* name;
  std::vector<std::wstring> labels;
  std::wstring text;  // as tinyxml2's indented printer writes it
};

// The third case would come out reversed if labels were sorted, so it fixes insertion order. Its
// two labels also cover the five characters that XML escapes.
const LabelCase kLabelCases[] = {
    {"empty set", {}, L""},
    {"one", {L"勇敢"}, L"<Set Name=\"勇敢\"/>\n"},
    {"escaped, in set order", {L"b&c", L"a<\"'>"},
     // The printer ends a top-level element with a line break and opens each later one on a new line.
     L"<Set Name=\"b&amp;c\"/>\n\n<Set Name=\"a&lt;&quot;&apos;&gt;\"/>\n"},
};

TEST(LabelList, BuildsTheTextAndParsesItBack) {
  for (const LabelCase& c : kLabelCases) {
    SCOPED_TRACE(c.name);
    LabelSet set;
    for (const std::wstring& label : c.labels) EXPECT_TRUE(set.Insert(label));
    EXPECT_EQ(BuildLabelList(set), c.text);
    LabelSet parsed;
    // Parsing must replace the set: a leftover "stale" would make it differ from the original.
    parsed.Insert(L"stale");
    ParseLabelList(parsed, BuildLabelList(set));
    EXPECT_EQ(parsed, set);
  }
}

TEST(LabelList, ReadsEveryTopLevelElementAndRefusesBrokenText) {
  LabelSet set;
  // The element's name does not matter, only its Name attribute. The nested "inner" is skipped, an
  // element without the attribute gives an empty label, and the second "a" is dropped as a
  // duplicate, which leaves a, b and the empty label.
  ParseLabelList(set, L"<Set Name=\"a\"/><Other Name=\"b\"><Set Name=\"inner\"/></Other><Set/><Set Name=\"a\"/>");
  EXPECT_EQ(set.Names(), (std::vector<std::wstring>{L"a", L"b", L""}));
  // The tag is never closed. The set still holds three labels from the parse above, so ending
  // empty shows that broken text clears it and adds nothing.
  ParseLabelList(set, L"<Set Name=\"a\"");
  EXPECT_TRUE(set.Empty());
}

}  // namespace
