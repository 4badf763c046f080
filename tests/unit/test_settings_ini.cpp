/*
 * Tests the settings store against a real file, with the form's controls as the other end. Tests
 * place bytes with put() or let the store write them, then compare the controls, the returned text
 * or the whole file. Plain reads return upper-cased text, while loads into text boxes keep the
 * stored case. Some failures throw SettingsError and others only show a message, and the tests pin
 * down which is which. Batches group several writes into one replacement, or several reads onto
 * one copy of the file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "SettingsFixture.h"

using namespace zelkor;

namespace {

struct IniFileTest : ::testing::Test, test::SettingsFixture {};

TEST_F(IniFileTest, ReadsIgnoringCaseUpperCasedAndCutAt127) {
    // The section and the first key are in lower case here and the lookups below are not, so both
    // names must match in any case.
    put("[config]\r\n"
        "datafile=/home/Me/dir.dat\r\n"
        "Empty=\r\n"
        "Long=" +
        QByteArray(200, 'x') +
        "\r\n"
        "[Other]\r\n"
        "Drives=c\r\n");
    const struct {
        const char* key;
        QString defaultText;
        QString expected;
    } cases[] = {
        {"DataFile", "", "/HOME/ME/DIR.DAT"},
        {"EMPTY", "default", ""},           // present and empty: not the default
        {"Missing", "default", "DEFAULT"},  // a default comes back upper-cased too
        {"Drives", "none", "NONE"},         // a key of another section
        {"Long", "", QString(127, u'X')},
        {"Missing", QString(200, u'd'), QString(127, u'D')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ini.GetIniString(c.key, c.defaultText), c.expected) << c.key;

    // A file that does not exist acts like a missing key: the default comes back, upper-cased.
    ini.FileName(dir.filePath("absent.ini"));
    EXPECT_EQ(ini.GetIniString("DataFile", "/x/dir.dat"), "/X/DIR.DAT");
}

TEST_F(IniFileTest, ABoxIsCheckedExactlyForTrueInAnyCase) {
    const struct {
        const char* stored;
        CheckState state;
    } cases[] = {
        {"True", CheckState::Checked},   {"tRUE", CheckState::Checked},
        {" TRUE ", CheckState::Checked}, {"1", CheckState::Cleared},
        {"-1", CheckState::Cleared},     {"yes", CheckState::Cleared},
        {"", CheckState::Cleared},       {"True!", CheckState::Cleared},
    };
    // All rows share one form, so their order counts: the first row checks the box, "1" clears it,
    // and the others keep the state. That makes the two reactions expected at the end.
    for (const auto& c : cases) {
        put(QByteArray("[Config]\nTitleBar=") + c.stored + "\n");
        ini.LoadIni_Boolean("titlebar", "False");
        EXPECT_EQ(form.checkBox(Option::TitleBar).state(), c.state) << c.stored;
    }
    // One reaction per change of state, none for a load that keeps the state.
    EXPECT_EQ(reactions.calls, (QStringList{"ToggleTB", "ToggleTB"}));
}

TEST_F(IniFileTest, TextSettingsKeepTheirStoredCase) {
    put("[Config]\nCustomFileManagerPath=/opt/My FM/fm --New\n");
    ini.LoadIni_String("customfilemanagerpath", "");
    EXPECT_EQ(form.CustomFileManagerPath.text(), "/opt/My FM/fm --New");
    // This key is missing from the file, so the default is used, and it keeps its case too.
    ini.LoadIni_String("DataFile", "/home/Me/dir.dat");
    EXPECT_EQ(form.DataFile.text(), "/home/Me/dir.dat");
}

TEST_F(IniFileTest, WritesTheControlsAndReadsThemBackUnderAnyCase) {
    form.DataFile.setText("/data/Dirs.dat");
    // isOn() takes a grayed box as off, yet it is stored as True, so loading it back gives a
    // checked box.
    form.checkBox(Option::HideOnOpen).setState(CheckState::Grayed);
    form.checkBox(Option::StrictMatch).setState(CheckState::Cleared);
    ini.WriteIni_String("datafile");
    ini.WriteIni_Boolean("HideOnOpen");
    ini.WriteIni_Boolean("StrictMatch");
    ini.WriteIniString("PosX", "12");
    // Keys are spelled as the caller passed them, hence the lower-case datafile, and stand in the
    // order of the calls. A file the store creates gets CRLF line ends.
    EXPECT_EQ(contents(),
              "[Config]\r\ndatafile=/data/"
              "Dirs.dat\r\nHideOnOpen=True\r\nStrictMatch=False\r\nPosX=12\r\n");
    EXPECT_EQ(ini.GetIniString("HideonOpen", ""), "TRUE");  // a grayed box is written as True
    EXPECT_EQ(ini.GetIniString("DATAFILE", ""), "/DATA/DIRS.DAT");
}

TEST_F(IniFileTest, AControlTheFormLacksAndAnUnboundStoreFail) {
    EXPECT_THROW(ini.LoadIni_String("NoSuchBox", ""), SettingsError);
    EXPECT_THROW(ini.LoadIni_Boolean("NoSuchBox", ""), SettingsError);
    // Both names exist, but as controls of the other kind, and that fails like an unknown name.
    EXPECT_THROW(ini.WriteIni_Boolean("DataFile"), SettingsError);
    EXPECT_THROW(ini.WriteIni_String("StrictMatch"), SettingsError);
    EXPECT_FALSE(QFile::exists(path()));

    IniFile unbound(messages);
    unbound.AppName("Config");
    unbound.FileName(path());
    // The stored False differs from the box's initial state, so a load that went through in spite
    // of the missing form would show.
    put("[Config]\nStrictMatch=False\n");
    unbound.LoadIni_Boolean("StrictMatch", "False");
    EXPECT_EQ(messages.texts(), QStringList{"IniFile Object not setup correctly"});
    EXPECT_TRUE(form.isOn(Option::StrictMatch));
    // Without a form, loading a text setting throws, while loading a check box above only showed a
    // message and returned.
    EXPECT_THROW(unbound.LoadIni_String("DataFile", ""), SettingsError);
    EXPECT_EQ(unbound.GetIniString("StrictMatch", ""), "FALSE");  // plain reads need no form
}

TEST_F(IniFileTest, AFailedWriteSaysWhyAndLeavesTheFileWhole) {
    put("[Config]\nPosX=5\n");
    // The folder loses its write permission, so no new file can be created in it.
    ASSERT_EQ(chmod(dir.path().toLocal8Bit().constData(), 0500), 0);
    // A process such as root can create the probe in spite of the mode; the write would then
    // succeed and prove nothing.
    if (QFile(dir.filePath("probe")).open(QIODevice::WriteOnly))
        GTEST_SKIP() << "running with rights that ignore folder permissions";
    try {
        ini.WriteIniString("PosX", "6");
        ADD_FAILURE() << "the write did not fail";
    } catch (const SettingsError& e) {
        EXPECT_NE(std::string(e.what()).find("Permission denied"), std::string::npos) << e.what();
    }
    // With write permission back, the files in the folder can be removed again.
    chmod(dir.path().toLocal8Bit().constData(), 0700);
    EXPECT_EQ(contents(), "[Config]\nPosX=5\n");
}

TEST_F(IniFileTest, AWriteBatchReplacesTheFileOnceOrNotAtAll) {
    put("[Config]\nPosX=5\n");
    {
        IniFile::WriteBatch batch(ini);
        ini.WriteIniString("PosX", "6");
        ini.WriteIniString("PosY", "7");
        EXPECT_EQ(contents(), "[Config]\nPosX=5\n");  // nothing written before the commit
        batch.commit();
    }
    // PosX is replaced in its place and PosY is added with the line end the file already uses, a
    // bare LF.
    EXPECT_EQ(contents(), "[Config]\nPosX=6\nPosY=7\n");
    {
        IniFile::WriteBatch batch(ini);
        ini.WriteIniString("PosX", "8");
        // A value with a line end is refused. The batch then ends without commit(), so the PosX=8
        // accepted before it is dropped as well.
        EXPECT_THROW(ini.WriteIniString("PosY", "a\nb"), SettingsError);
    }
    EXPECT_EQ(contents(), "[Config]\nPosX=6\nPosY=7\n");
}

// Loading reads the file once: what the store itself writes meanwhile is read back, what
// another writer does is seen after the batch.
TEST_F(IniFileTest, AReadBatchReadsTheFileOnceAndAgainAfterItsOwnWrites) {
    put("[Config]\nDrives=c\n");
    {
        const IniFile::ReadBatch reading(ini);
        EXPECT_EQ(ini.GetIniString("Drives", ""), "C");
        ini.WriteIniString("Drives", "d");
        EXPECT_EQ(ini.GetIniString("Drives", ""), "D");
        // put() goes round the store, so the batch keeps answering D; the first read after its
        // scope finds E.
        put("[Config]\nDrives=e\n");
        EXPECT_EQ(ini.GetIniString("Drives", ""), "D");
    }
    EXPECT_EQ(ini.GetIniString("Drives", ""), "E");
}

TEST_F(IniFileTest, TheExceptionListAndReadAll) {
    ini.Add_Exception("DataFile");
    // Adding a name twice and deleting an unknown one each show a message instead of throwing.
    ini.Add_Exception("DataFile");
    ini.Delete_Exception("Nothing");
    EXPECT_EQ(messages.texts(),
              (QStringList{"IniFile Object Error: Error Adding to exception List",
                           "IniFile Object Error: Error Deleting exception List entry"}));
    // UseExplorer is listed because Read_All() clears a box whose key is missing, as StrictMatch
    // shows below.
    put("[Config]\nDataFile=/kept\nCustomFileManagerPath=/fm\nUseExplorer=True\n");
    form.DataFile.setText("/typed");
    ini.Read_All();
    EXPECT_EQ(form.DataFile.text(), "/typed");  // on the exception list
    EXPECT_EQ(form.CustomFileManagerPath.text(), "/fm");
    EXPECT_TRUE(form.isOn(Option::UseExplorer));
    EXPECT_FALSE(form.isOn(Option::StrictMatch));  // missing: "False"
    ini.Clear_Exceptions();
    ini.Read_All();
    EXPECT_EQ(form.DataFile.text(), "/kept");
}

}  // namespace
