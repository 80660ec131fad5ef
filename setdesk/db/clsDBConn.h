#pragma once
// The CV-set database: numbered, named sets of CV values with their scripts, in one SQLite file
// (tables Sets, CVs, Scripte, Scriptstates). One instance (the context's DBConn) serves the whole
// program. It shows no messages: the set list stops silently where a read fails, row readers
// return their empty result; the readers of sets and scripts for the clipboard and the export, and
// the writers (which roll back), raise a DB_Error in the user's words.
//
// Set numbers: rows without a number take a counter that starts at 10 and becomes each row's
// number + 1 (at most 32767), walking the sets in SetID order. CVs 257..512 keep their page
// (CV 31/32); every other CV is stored on page 0/1.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/platform/vb.h"

namespace sqldb {
class Database;
class Error;
}
class cls_Sets_Coll;
class cls_CV_Set;
class cls_script_coll;
class cls_script;

namespace setdesk {

class cls_Script_Sets;

// A failed database operation, worded for the user.
class DB_Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One CV value as the database hands it out.
struct CVWert_Rec {
  Byte CVPageHi = 0;
  Byte CVPageLo = 0;
  Integer CVNr = 0;
  Integer CVWert = 0;
  Long CVID = 0;
  bool IsLast = false;  // set by DB_Next_CV on the last CV of the list
};

// One entry of a list the window shows: its text and its item data (SetID or CVID).
struct List_Entry {
  std::string Text;
  Long Data = 0;
};

// The file names the program uses for its databases.
inline constexpr const char* kDatabaseFile = "CV-Sets.mdb";
inline constexpr const char* kTemplateFile = "CV-Sets_leer.mdb";

// Writes the empty template database (tables Sets and CVs, no rows) at path. An existing file is
// never overwritten (false). False when it cannot be written.
bool Make_Template_Database(const std::string& path);

// setdesk's way of adding a CV to a set: the page key is 0 for CVs 1..256, 2 for 513..768, 3 for
// 769..1024 and the given page for every other number; the page keeps the whole CV number.
void Add_CV(cls_CV_Set& set, Long page, Integer cv, Byte value);

// The text of a CV list entry.
std::string CV_List_Text(Integer page_hi, Integer page_lo, Integer cv, Integer value);

// A set as the refusals name it: "Set 10 - Lok".
std::string Set_Text(long long number, const std::string& name);

class clsDBConn {
 public:
  clsDBConn();
  ~clsDBConn();
  clsDBConn(const clsDBConn&) = delete;
  clsDBConn& operator=(const clsDBConn&) = delete;

  bool Connection_Active = false;

  // Opens and upgrades the file on a connection of its own; only when that worked does it replace
  // the open database. Before the upgrade writes anything, every table and column the program
  // reads must be there (or be one the upgrade adds) and every value must fit its field. False
  // (the open database, if any, stays; a refused file keeps its bytes) when the file is missing,
  // is no CV-set database, is locked by another program or cannot be upgraded; Last_Error() names
  // the file, says why, and ends with the database that stays open (or that none is), in the
  // user's words.
  bool Connection_Start(const std::string& FileName);
  void Connection_Close();
  const std::string& File_Name() const { return file_name_; }
  const std::string& Last_Error() const { return last_error_; }
  // The open database itself; nullptr while closed.
  sqldb::Database* Database() { return db_.get(); }

  Long AktCVSetID() const { return akt_set_id_; }
  void set_AktCVSetID(Long id) { akt_set_id_ = id; }

  // ---- sets ----
  void Fill_Sets_in_Listbox(std::vector<List_Entry>& ListObj, Integer ResCV);
  // The sets with their CVs (SetID 0: every set, else that set only), numbered as the set list
  // numbers them. A failed read, or a CV value the set cannot hold (outside 0..255 or empty), is a
  // DB_Error that names the set and the CV; the collection then holds what was read so far.
  void Fill_Sets_in_SetObj(cls_Sets_Coll& CVSets, Long SetID = 0);
  Integer Get_Set_Nummer(Long SetID);
  Long Get_Anz_CVSets();
  std::string Get_Set_Name(Long SetID);
  Integer Get_Set_Nummer2(Long SetID);
  void DB_Add_CVSet(const std::string& Name, Integer& Nummer, Integer ResCV);
  Integer DB_Get_Free_SetNr(Integer ResCV);
  void DB_Rename_CVSet(const std::string& name, Integer number);
  void DB_Del_CVSet(Long SetID);

  // Why sets cannot go into a decoder or an export (empty when they can): a set number outside
  // 0..255, a CV number outside 1..1024 or a value outside 0..255 or empty. The text names the set
  // and the CV. SetID 0: every set of the database. A failed read is a DB_Error.
  std::string Range_Refusal(Long SetID = 0);

  // ---- CV values ----
  // The counts of CVs are 32-bit: the CV numbers of a set's rows may repeat.
  Long Fill_CVs_in_Listbox(std::vector<List_Entry>& ListObj, Long SetID);
  void DB_Save_CVWert(CVWert_Rec& rec);
  bool DB_Find_CVWert(CVWert_Rec& rec);
  CVWert_Rec DB_Get_CVWert(Long CVID);
  void DB_Del_CVWert(Long CVID);
  // Stepping for a transfer: a snapshot of the set's CVs that no other operation disturbs.
  Long DB_Open_CVList(Long SetID);
  CVWert_Rec DB_Next_CV();
  void DB_Close_CVList();

  // ---- scripts (n: position in Project_Scripts, from 1) ----
  void Fill_Scripts_of_Set(Long SetID);
  void DB_Add_Script(Long n);
  void DB_Save_Scriptstates(Long n);
  void DB_Save_Script_Name(Long n);
  void DB_Del_Script(Long n);
  void DB_Del_Scriptstates(Long n);
  Long DB_Get_Anz_Scripts(Long SetID);
  // The scripts of every set that has scripts, with their names and states. A failed read is a
  // DB_Error.
  void Fill_Scripts_in_ScriptsObj(cls_Script_Sets& ScriptSetColl);
  // Scripts given as objects, each call one transaction (a DB_Error leaves the database and the
  // scripts' keys as they were). DB_Save_Script stores s in the current set: its row first when
  // it has none, then its states in place of the stored ones. DB_Add_Scripts adds rows and states
  // of all the scripts to the current set.
  void DB_Save_Script(cls_script& s);
  void DB_Add_Scripts(const std::vector<cls_script*>& scripts);

 private:
  sqldb::Database& db();
  [[noreturn]] void fail(const char* own_text_key);
  // Refuses a write into the current set while there is none; without a database the refusal
  // says that none is open and how to get one.
  void require_set(const char* own_text_key);
  // A failed write (or read): the message, the file and the cause, in the user's words.
  [[noreturn]] void fail_write(const char* own_text_key, const sqldb::Error& e);
  bool connected() const { return Connection_Active && db_ != nullptr; }
  // The end of a refusal: the database that stays open, or that none is and how to get one.
  std::string still_open() const;
  bool current() const { return connected() && akt_set_id_ != 0; }
  Long fill_scriptstates(cls_script_coll& scripts, Long n);
  // Inside a transaction: a "Scripte" row for s in the current set (its key), s's states under id.
  Long insert_script_row(const cls_script& s);
  void write_states(const cls_script& s, Long id);

  std::unique_ptr<sqldb::Database> db_;
  std::string file_name_;
  std::string last_error_;
  Long akt_set_id_ = 0;
  std::vector<CVWert_Rec> cv_list_;
  std::size_t cv_list_pos_ = 0;
  bool cv_list_open_ = false;
};

}  // namespace setdesk
