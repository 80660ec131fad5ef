#pragma once
// CVs and CV sets as clipboard text, every line ended by CR LF:
//   form A, one block per CV:   CVPageHi,h  CVPageLo,l  CVNr,n  CVWert,v  Obj,CV
//   form B, one set:            SetName,name  SetNr,n  Obj,Set  then a form-A block per CV
//   form C, readable text:      Set-Name: ...  Set-Nummer: ...  [CV-Page: CV31 = h, CV32 = l]  CV n = v
//   form D (read only):         "n,v" or "n;v" per line, as other programs export CV lists
// Pasted numbers are taken only within their ranges (CV 1..1024, value and page bytes 0..255);
// a field that is no number, or out of range, leaves its block or line out.

#include <string>
#include <vector>

#include "common/platform/vb.h"
#include "setdesk/db/clsDBConn.h"

class cls_CV_Set;

namespace setdesk {

std::string Form_A(const std::vector<CVWert_Rec>& cvs);
std::string Form_B(const cls_CV_Set& set);
std::string Form_C(const cls_CV_Set& set);

// What a paste does, step by step: add a set (Add_Set, with its name and number) or store a CV
// in the current set.
struct Paste_Step {
  enum class Kind { Add_Set, Store_CV } kind = Kind::Store_CV;
  std::string Name;
  Integer Nummer = 0;
  CVWert_Rec CV;
};

// The CVs of a CV paste: the keyed form when the text has a "CVWert" line, else form D.
std::vector<CVWert_Rec> Parse_CV_Paste(const std::string& text);
// The steps of a set paste (forms A and B).
std::vector<Paste_Step> Parse_Set_Paste(const std::string& text);

}  // namespace setdesk
