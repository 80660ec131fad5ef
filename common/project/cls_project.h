#pragma once
// The current sound project: the decoder line, the CV table, the project's CV values and the loco
// sets. The program's one current project is common_ctx().AktProject.

#include "common/cv/cls_CV_coll.h"
#include "common/cv/cls_CV_Wert.h"
#include "common/cv/cls_Decoder.h"
#include "common/cv/cls_Loksets.h"

class cls_project {
 public:
  cls_project();
  ~cls_project();
  cls_project(const cls_project&) = delete;
  cls_project& operator=(const cls_project&) = delete;

  cls_CV_coll CVC;           // the CV table
  cls_CV_Werte_coll CVW;     // the project's CV values
  cls_Loksets Loksets;       // the loco sets
  cls_Decoder CDecoder;      // the decoder line
};

// The current project; throws std::runtime_error when none is set.
cls_project& Akt_Project();
