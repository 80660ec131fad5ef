#pragma once
// A package as another program makes it: a composed image that holds only the CV-set block of
// these sets (written by the program's own block writer).

#include "common/project/cls_Sets_Coll.h"
#include "common/project/cls_wr_msgpack.h"
#include "tests/common/project/image_composer.h"

inline composer::Package Package_With_CV_Sets(const cls_Sets_Coll& sets) {
  cls_wr_msgpack writer;
  CVSets_to_MsgPack(sets, writer);
  composer::Image img;
  img.cvset_block = writer.Get_Array();
  composer::Package pkg;
  pkg.image = composer::compose(img);
  return pkg;
}
