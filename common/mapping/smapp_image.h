#pragma once
// The mapping editor's working copy: its own 17 group records, 5 PWM-group records and 15 output
// names, loaded from a project when the editor opens, and the CV image that the closing compares
// with the project and writes back when the user agrees. Nothing else reads or reloads these
// records, so an edit lives until the editor closes.
//
// Group g owns the six CVs from Get_SM_CV(g) (430..507 for groups 0..12, 800..823 for 13..16);
// PWM group j the CV 508 + j.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "common/mapping/mod_sm_gruppen.h"
#include "common/platform/vb.h"

// What the editor needs of the program that opens it.
class SMapp_Host {
 public:
  virtual ~SMapp_Host() = default;
  virtual Byte CV(Long n) = 0;
  virtual void set_CV(Long n, Byte v) = 0;
  virtual void CV_Inaktiv_wenn_Std(Long n) = 0;
  virtual std::string FA_Text(Integer o) = 0;
  virtual void set_FA_Text(Integer o, const std::string& s) = 0;
  virtual std::string SM_Gruppen_Namen(Integer g) = 0;
  virtual void set_SM_Gruppen_Namen(Integer g, const std::string& s) = 0;
  virtual void Set_Modified(bool state) = 0;
  // After a Yes: the program shows the written CVs.
  virtual void Refresh_After_Write() = 0;
};

class SMapp_Image {
 public:
  SM_Gruppen_Table Tab;
  std::array<std::string, 15> FA_Namen;
  std::array<Byte, 1025> SM_CVs{};
  std::string Aenderungen_Text;

  // Groups, PWM groups, their names and the output names from the host.
  void Import_CVs(SMapp_Host& host);
  void Calc_CVs();
  // The change list "CV430=3, CV432=65"; true when a CV of the image differs from the host.
  bool Find_Changes(SMapp_Host& host);
  void Export_CVs(SMapp_Host& host);

  // Every group empty, every PWM group level 31 without flags.
  void Reset();
  // Exchanges group g with g + step (step -1 or 1); false when that group does not exist.
  bool Move_Group(Integer g, Integer step);
  // Exchanges outputs s and t (0..14): their names and every group reference to them.
  void Swap_Outputs(Integer s, Integer t);
  // Output name o changed: stored here and, at once, in the host (a real change marks it modified).
  void Set_FA_Name(SMapp_Host& host, Integer o, const std::string& name);

  // The closing: Calc_CVs and Find_Changes; when something changed, ask(text 179, CR, the list).
  // A Yes writes the CVs, refreshes and marks the project modified. The output names are written
  // with the CVs or when no CV changed; the group names in every case.
  void Write_Back(SMapp_Host& host, const std::function<bool(const std::string& question)>& ask);

 private:
  void write_text(SMapp_Host& host, const std::string& old_text, const std::string& new_text,
                  const std::function<void()>& store);
};

// The host of cvdesk and sounddesk: the current project (Akt_Project); the refresh after a Yes is
// the program's own.
class Project_SMapp_Host : public SMapp_Host {
 public:
  explicit Project_SMapp_Host(std::function<void()> refresh) : refresh_(std::move(refresh)) {}
  Byte CV(Long n) override;
  void set_CV(Long n, Byte v) override;
  void CV_Inaktiv_wenn_Std(Long n) override;
  std::string FA_Text(Integer o) override;
  void set_FA_Text(Integer o, const std::string& s) override;
  std::string SM_Gruppen_Namen(Integer g) override;
  void set_SM_Gruppen_Namen(Integer g, const std::string& s) override;
  void Set_Modified(bool state) override;
  void Refresh_After_Write() override;

 private:
  std::function<void()> refresh_;
};
