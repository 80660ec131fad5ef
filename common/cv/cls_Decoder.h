#pragma once
// The decoder line of the current project: the flash type 1-4 (1, 2 the TQ line; 3, 4 the TR
// line) and the CV table that goes with it. Writing the flash type of the other line reloads the
// CV table from that line's definition file and, for a loaded project, moves the loco-specific
// values so that the project stays consistent.

#include <optional>

#include "common/cv/Mod_CVs.h"
#include "common/platform/vb.h"

class cls_Decoder;

// A program whose decoder line follows other rules (sounddesk) installs them in the context
// (CommonContext::Decoder_Line_Rules); without them the rules of cls_Decoder below apply.
class Decoder_Rules {
 public:
  virtual ~Decoder_Rules() = default;
  // The line a flash type selects: true TR, false TQ; nullopt leaves the line as it is.
  virtual std::optional<bool> Line_Of(Long flashtyp) const = 0;
  // The table switch once the flag has changed from old_tr to tr (or was written again with the
  // same value). The first loco set is current meanwhile; the caller restores the current one.
  virtual void Switch_Table(cls_Decoder& decoder, bool old_tr, bool tr) = 0;
  // Whether Init_CVs reads the help texts after a table.
  virtual bool Help_Texts_With_Table() const = 0;
};

class cls_Decoder {
 public:
  // Set by the image reader once a project has been loaded; while false a line change only
  // reloads the CV table.
  bool Project_loaded = false;

  Long Flashtyp() const { return flashtyp_; }
  void set_Flashtyp(Long t);
  Long Memsize() const;
  bool TRDecoder_Aktiv() const { return tr_; }
  // The table switch; written only through set_Flashtyp.
  void set_TRDecoder_Aktiv(bool f);
  // Loads the definition file of the current line into the project's CV table, unless the
  // last completed load was for this line. Returns true when the table is complete.
  bool Init_CVs();

  // True once a load of the current line's definition file has completed. The package writer
  // and the CV write job check it before they write CVs.
  bool Definitions_Complete() const { return loaded_ && loaded_tr_ == tr_; }
  // Why the last load failed (nullopt after a complete load).
  const std::optional<CV_File_Error>& Load_Error() const { return load_error_; }

 private:
  bool tr_ = false;
  Long flashtyp_ = 0;
  bool loaded_ = false;
  bool loaded_tr_ = false;
  std::optional<CV_File_Error> load_error_;
};
