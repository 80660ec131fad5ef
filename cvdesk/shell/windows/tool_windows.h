#pragma once
// The main window's small tool windows: the cab display viewer (Show_Gui), the loco-set list
// (Show_Loks_Window and its follow-ups) and the partner-locomotive CV checker (Show_Ferro_Checker,
// Check_CVs after a project was opened, Clear_Ferro_Hints), and the hidden button cmd_cv_read_basa
// that reads the CVs through the command station (frm_Read_CVs_Basa, modal).

class Frm_Main;

void Attach_Tool_Windows(Frm_Main& w);
