// The constraint rules of this test program's setting dialogs (declared in
// setting_dialog_fixture.h): its build's TEST_SETTING_RULES. Every program that lists the fixture
// compiles this line, which includes nothing.
const char *SettingDialogRules() { return TEST_SETTING_RULES; }
