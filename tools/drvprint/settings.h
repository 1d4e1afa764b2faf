// The job's DEVMODE for drvprint: the printer's default, and the command line's changes to it.
#pragma once

#include <windows.h>
#include <mutex>
#include <string>
#include <vector>
#include "entered_text.h"

struct ModelInfo;
struct PddFile;
struct SettingCheck;

// The model of the printer description in a driver directory (Linux path), the process's model
// while this lives: what the options and fields of a job are checked against. One lives at a time
// in the process; another waits for it. The routines below that read the model are handed it, so
// that they run only while one lives.
class DriverModel {
public:
    explicit DriverModel(const std::string &driverDir);
    ~DriverModel();
    DriverModel(const DriverModel &) = delete;
    DriverModel &operator=(const DriverModel &) = delete;
    // Null when the description cannot be read.
    const ModelInfo *Model() const { return model_; }
    PddFile *File() const { return file_; }
    const std::string &Dir() const { return dir_; }

private:
    std::unique_lock<std::mutex> lock_;
    std::string dir_;
    PddFile *file_ = nullptr;
    ModelInfo *model_ = nullptr;
    ModelInfo *saved_ = nullptr;
};

// The papers a job may ask for with --paper: the model's, by keyword ("A3, A4, ..."); papers of a
// size the user gives are left out.
std::string PaperNames(const ModelInfo *model);

// The copies a job may ask for, as the model's Copies box takes them ("1 to 9999"), for --help.
std::string CopiesRange(const ModelInfo *model);

// The printer's default DEVMODE: the user's default (PRINTER_INFO_9) or the printer's
// (PRINTER_INFO_2) when they hold the driver's settings, else the driver's own when its
// configuration library answers DocumentPropertiesW, else a driver DEVMODE of the model's
// default settings, made from the printer description in the driver directory `driverDir`
// (Linux path).
std::vector<BYTE> DefaultDevMode(HANDLE hPrinter, LPCWSTR printerName, const std::string &driverDir);

// The faces the Watermark Setting dialog's font list offers, gathered from the system's fonts as
// that list gathers them ("Arial, Helvetica, ..."), for --help: WmkInfo.szFontName takes these.
std::string WatermarkFaceNames();

// The face (UTF-8) of the chosen watermark in the printer's settings `printer` keeps for the user
// when the system has no TrueType face of exactly that name, as the driver looks a watermark's
// face up, and whether the watermark is on; empty when the face is there or none is named.
std::string MissingWatermarkFace(const std::string &printer, const std::string &driverDir, bool *on);

// A number of the command line, read as the driver's import reads one (ReadWholeNumber: blanks
// around it, a sign, decimal digits).
WholeNumberFault ReadOptionNumber(const std::string &text, long long *value);

// A text (UTF-8) as a message shows it: its control characters as \xNN, so that a message never
// writes an escape sequence or a line break of the user's to the terminal.
std::string ShownText(const std::string &text);

// The options set fields in order, the later of two for one setting winning. A public field
// (--paper, --orientation, --copies, --duplex, --set dm*) is taken into the settings record as the
// driver's intake takes it (TakePublicFields): before a record field that follows it is set, and
// once all options are set; `pending` holds the dmFields bits of those not taken in yet.
//
// Sets a field by name, for the model in force: a public DEVMODE field the driver reads ("dmCopies";
// the others are refused, naming the record field that sets their setting) or a field of
// the settings record by its settings-document name ("nDuplex", "PTInfoEach[2].szKey",
// "WmkInfo.szWmkStr"), which must be one the driver's import takes (a password's length is refused:
// the password sets it). A record field that a public
// field overrides at the driver's intake (nCopies: dmCopies) sets that public field too, so that
// the job gets the value asked for. False with a message.
bool SetField(const DriverModel &model, std::vector<BYTE> &dm, const std::string &key, const std::string &value,
              DWORD *pending, std::string *error);

// Takes the public fields `fields` among those pending into the settings record, as the driver's
// intake takes them (in its order: the orientation before the duplex and its binding position),
// but for the order of the options: a duplex given after a booklet wins over it, where the intake
// of an application's DEVMODE keeps a booklet whatever dmDuplex says.
void TakePublicFields(const DriverModel &model, std::vector<BYTE> &dm, DWORD *pending, DWORD fields);

// The settings record after every field of the command line is set, through the driver's entry
// step, with the papers and watermarks of the printer `hPrinter`; `given` are the options' keys
// and values in the order given (those of record fields say what the user chose where fields go
// together: a twin sets its unit, a list position its watermark). False with the first refused
// key and why, a number repeated as the user gave it.
bool EnterRecord(const DriverModel &model, std::vector<BYTE> &dm, HANDLE hPrinter,
                 const std::vector<std::pair<std::string, std::string>> &given, std::string *error);

// The named options: paper (one of the model's, by keyword or paper number), orientation
// ("portrait", "landscape"), copies, duplex ("none", "long", "short"). False with a message.
bool SetOption(const DriverModel &model, std::vector<BYTE> &dm, const std::string &option, const std::string &value,
               DWORD *pending, std::string *error);

// Why a text (`text`) too long for its field (the settings key `key`) is refused, whatever its
// length: the limits of the import's row for it (`check`, or null) where that refuses it ("1 to 63
// characters"), else those of the input rule its dialog holds a job's value to ("4 to 8 digits"), as
// the model's edit rules give it; "" when neither refuses it.
std::string TextRuleRefusal(const DriverModel &model, const SettingCheck *check, const char *key, const WCHAR *text);

// The DEVMODE's form name: the model's name of the paper the job prints on (a paper the model
// does not list prints as the model's default), as the driver names the form.
void NameForm(const DriverModel &model, std::vector<BYTE> &dm);

// "A4, portrait, 1 copy, one-sided": the public settings, for the test page.
std::string Describe(const std::vector<BYTE> &dm);
