#pragma once
// The features of the feature page: the 46 fixed features every project has, and the analysis
// that derives the others (info texts, key sounds and samples on no key, scripts that query a key,
// sound-set switching, NMRA mapping, mapping groups, the light outputs of CVs 119 and 120) from
// the current project and then draws every feature through a button sink.

#include <string>

#include "common/platform/vb.h"

class Feature_Button_Sink;

// Empties FTypen and adds the fixed features, named in the current language.
void Init_Feature_Typen();
void Add_Feature(Long cv, const std::string& name, Long kind);
void Add_Servo_Feature(Long cv, const std::string& name, Long kind, Integer output);

// Rebuilds the derived features and draws all features. Without a current project nothing
// changes. Writes no CV.
void Analyse_Features(Feature_Button_Sink& sink);
