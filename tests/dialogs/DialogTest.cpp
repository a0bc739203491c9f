#include "tests/dialogs/DialogTestSupport.h"

#include "core/Holders.h"
#include "core/MessageLoopWait.h"
#include "core/OpenDialogs.h"
#include "resources/Languages.h"
#include "ui/WindowMessages.h"
#include "ui/WindowProperties.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <memory>
#include <thread>

namespace
{
constexpr UINT kProgressTemplate = 10100;
constexpr WORD kButtonId = 1101, kStaticId = 1102, kTransparentStaticId = 1103;

const std::vector<TemplateControl> kControls = {
    {0x0080, nullptr, L"Press", kButtonId, BS_PUSHBUTTON | WS_TABSTOP, 0, 10, 10, 60, 14},
    {0x0082, nullptr, L"Plain", kStaticId, SS_LEFT, 0, 10, 30, 60, 10},
    {0x0082, nullptr, L"Clear", kTransparentStaticId, SS_LEFT, WS_EX_TRANSPARENT, 10, 45, 60, 10},
};

// A wrapper of a dialog's control that records the notifications it is handed.
class RecordingControl : public CWnd
{
public:
    explicit RecordingControl(HWND window) : CWnd(window) {}
    BOOL OnCustomDraw(NMCUSTOMDRAW* customDraw, LRESULT* result) override
    {
        m_customDraws.push_back(customDraw->dwDrawStage);
        *result = m_customDrawResult;
        return m_customDrawHandled;
    }
    BOOL OnDrawItem(DRAWITEMSTRUCT* item) override
    {
        m_drawnItems.push_back(item->CtlID);
        return TRUE;
    }

    std::vector<DWORD> m_customDraws;
    std::vector<UINT> m_drawnItems;
    LRESULT m_customDrawResult = 0;
    BOOL m_customDrawHandled = FALSE;
};

LONG_PTR MessageResult(HWND dialog) { return GetWindowLongPtrW(dialog, DWLP_MSGRESULT); }

class DialogBase : public ::testing::Test
{
protected:
    void SetUp() override { SetLanguage(5); }
    void TearDown() override { SetLanguage(5); }
};
} // namespace

TEST_F(DialogBase, ModelessDialogFromTheResourceLibraryIsBoundLocalizedAndOpen)
{
    for (const auto& [language, caption] : {std::pair{5, L"GlintPane Setup"}, std::pair{7, L"GlintPane-Setup"}})
    {
        SetLanguage(language);
        const size_t mark = LogMark();
        TestDialog dialog(kProgressTemplate);
        dialog.Create(nullptr, 42);
        ASSERT_NE(dialog.m_hWnd, nullptr);
        const HWND window = dialog.m_hWnd;
        EXPECT_EQ(WindowText(window), caption);
        EXPECT_EQ(dialog.m_initLParam, 42);
        EXPECT_EQ(CWnd::GetWrapper(window), &dialog);
        EXPECT_EQ(GetWindowLongPtrW(window, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&dialog));
        EXPECT_EQ(reinterpret_cast<UINT_PTR>(GetPropW(window, kPropHelpID)), kProgressTemplate);
        EXPECT_TRUE(g_openDialogs.Contains(&dialog));

        DestroyWindow(window);
        EXPECT_FALSE(g_openDialogs.Contains(&dialog));
        EXPECT_EQ(dialog.m_hWnd, nullptr);
        EXPECT_EQ(LoggedSince(mark, L"CDialog added"),
                  std::vector<std::wstring>{std::wstring(L"CDialog added ") + caption + L" - 1 active"});
        EXPECT_EQ(LoggedSince(mark, L"CDialog removed"),
                  std::vector<std::wstring>{std::wstring(L"CDialog removed ") + caption + L" - 0 active"});
    }
}

TEST_F(DialogBase, MessagesBeforeInitDialogReachNoHandler)
{
    // DS_SETFONT makes the dialog manager send WM_SETFONT before WM_INITDIALOG.
    const DialogTemplate dialogTemplate(L"Early", kControls);
    TestDialog dialog;
    const UniqueHWnd window(dialog.CreateIndirect(dialogTemplate.Get(), nullptr, 7));
    ASSERT_TRUE(window);
    ASSERT_FALSE(dialog.m_messages.empty());
    EXPECT_EQ(dialog.m_messages.front(), static_cast<UINT>(WM_INITDIALOG));
    EXPECT_EQ(dialog.m_initLParam, 7);
    // Without a template id there is no help id.
    EXPECT_EQ(GetPropW(window.Get(), kPropHelpID), nullptr);
    EXPECT_EQ(WindowText(window.Get()), L"Early");
}

TEST_F(DialogBase, ModalDialogsReturnTheirResult)
{
    const DialogTemplate dialogTemplate(L"Modal", kControls);
    for (const bool fromResource : {true, false})
    {
        TestDialog dialog(fromResource ? kProgressTemplate : 0);
        dialog.m_answer = [&](UINT message, WPARAM, LPARAM, INT_PTR*) {
            if (message == WM_INITDIALOG)
                PostMessageW(dialog.m_hWnd, WM_APP, 0, 0);
            if (message == WM_APP)
                EndDialog(dialog.m_hWnd, 77);
            return false;
        };
        const INT_PTR result =
            fromResource ? dialog.DoModal(nullptr, 0) : dialog.DoModalIndirect(nullptr, dialogTemplate.Get(), 0);
        EXPECT_EQ(result, 77) << fromResource;
        EXPECT_EQ(dialog.m_hWnd, nullptr);
        EXPECT_FALSE(g_openDialogs.Contains(&dialog));
    }
}

TEST_F(DialogBase, TemplatesThatCannotBeUsedOpenNothing)
{
    // A template that does not exist, and one whose resource ends inside its
    // caption: neither is handed to the dialog manager.
    const struct
    {
        UINT templateId;
        const wchar_t* logged;
    } cases[] = {{4711, L"ResourceID 4711 of type 5 not found"}, {4712, L"CDialog template 4712 is damaged"}};
    for (const auto& c : cases)
    {
        const size_t mark = LogMark();
        TestDialog dialog(c.templateId);
        EXPECT_EQ(dialog.DoModal(nullptr, 0), 0);
        dialog.Create(nullptr, 0);
        EXPECT_EQ(dialog.m_hWnd, nullptr);
        EXPECT_EQ(CountLinesContaining(LogLinesSince(mark), c.logged), 2u) << c.templateId;
        EXPECT_EQ(CountLinesContaining(LogLinesSince(mark), L"CDialog::Create failed"), 0u);
    }

    // A control of a class that does not exist makes the dialog fail.
    const DialogTemplate damaged(L"Damaged", {{0, L"NoSuchClass", L"", 5, 0, 0, 0, 0, 10, 10}});
    TestDialog dialog;
    EXPECT_EQ(dialog.CreateIndirect(damaged.Get(), nullptr, 0), nullptr);
    EXPECT_EQ(dialog.DoModalIndirect(nullptr, damaged.Get(), 0), -1);
    EXPECT_EQ(dialog.CreateIndirect(nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(dialog.DoModalIndirect(nullptr, nullptr, 0), -1);
    EXPECT_FALSE(g_openDialogs.Contains(&dialog));
}

namespace
{
// A child wrapper that records its key when it is deleted.
class DeletionRecordingControl : public CWnd
{
public:
    DeletionRecordingControl(HWND window, uint32_t key, std::vector<uint32_t>* deleted)
        : CWnd(window), m_key(key), m_deleted(deleted)
    {
    }
    ~DeletionRecordingControl() override { m_deleted->push_back(m_key); }

private:
    uint32_t m_key;
    std::vector<uint32_t>* m_deleted;
};

// Wrappers under keys 1 and 3 with a null entry between them, which is
// skipped: a loop that stopped or dereferenced there would leave key 3 or crash.
void AddChildWrappers(CDialog& dialog, std::vector<uint32_t>* deleted)
{
    dialog.m_childWrappers[1] = new DeletionRecordingControl(GetDlgItem(dialog.m_hWnd, kButtonId), 1, deleted);
    dialog.m_childWrappers[2] = nullptr;
    dialog.m_childWrappers[3] = new DeletionRecordingControl(GetDlgItem(dialog.m_hWnd, kStaticId), 3, deleted);
}
} // namespace

TEST_F(DialogBase, DestroyingTheObjectDestroysItsWindowAndChildWrappers)
{
    const DialogTemplate dialogTemplate(L"Owned", kControls);
    auto dialog = std::make_unique<TestDialog>();
    ASSERT_NE(dialog->CreateIndirect(dialogTemplate.Get(), nullptr, 0), nullptr);
    const HWND window = dialog->m_hWnd;
    std::vector<uint32_t> deleted;
    AddChildWrappers(*dialog, &deleted);
    const size_t mark = LogMark();
    CDialog* address = dialog.get();
    dialog.reset();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(g_openDialogs.Contains(address));
    EXPECT_EQ(LoggedSince(mark, L"CDialog removed"), std::vector<std::wstring>{L"CDialog removed Owned - 0 active"});
    EXPECT_EQ(deleted, (std::vector<uint32_t>{1, 3}));
}

TEST_F(DialogBase, WindowsEndDeletesTheChildWrappersAndUnbindsTheObject)
{
    const DialogTemplate dialogTemplate(L"Ending", kControls);
    std::vector<uint32_t> deleted;
    {
        TestDialog dialog;
        ASSERT_NE(dialog.CreateIndirect(dialogTemplate.Get(), nullptr, 0), nullptr);
        const HWND window = dialog.m_hWnd;
        AddChildWrappers(dialog, &deleted);
        DestroyWindow(window);
        EXPECT_EQ(deleted, (std::vector<uint32_t>{1, 3}));
        EXPECT_TRUE(dialog.m_childWrappers.empty());
        EXPECT_EQ(dialog.m_hWnd, nullptr);
    }
    // The object's own end deletes no wrapper a second time.
    EXPECT_EQ(deleted, (std::vector<uint32_t>{1, 3}));
}

TEST_F(DialogBase, ActivationSwitchesAreLoggedAndTracked)
{
    const DialogTemplate alphaTemplate(L"Alpha"), betaTemplate(L"Beta");
    TestDialog alpha, beta;
    const UniqueHWnd alphaWindow(alpha.CreateIndirect(alphaTemplate.Get(), nullptr, 0));
    const UniqueHWnd betaWindow(beta.CreateIndirect(betaTemplate.Get(), nullptr, 0));
    const UniqueHWnd other(CreateWindowExW(0, L"STATIC", L"Other", WS_POPUP, 0, 0, 50, 50, nullptr,
                                           nullptr, nullptr, nullptr));
    ASSERT_TRUE(alphaWindow && betaWindow && other);
    // Hidden windows are activated as well, and Wine hides a shown window
    // only after a round trip of about two seconds to the X server.

    SetActiveWindow(alphaWindow.Get());
    EXPECT_EQ(g_activeDialog, &alpha);
    const size_t mark = LogMark();
    SetActiveWindow(betaWindow.Get());
    EXPECT_EQ(g_activeDialog, &beta);
    SetActiveWindow(other.Get());
    EXPECT_EQ(g_activeDialog, nullptr);
    EXPECT_TRUE(g_openDialogs.Contains(&beta));
    const std::vector<std::wstring> expected = {
        L"CDialog WM_ACTIVATE deactive Alpha", L"CDialog WM_ACTIVATE activate Beta",
        L"CDialog WM_ACTIVATE deactive Beta"};
    EXPECT_EQ(LoggedSince(mark, L"CDialog WM_ACTIVATE"), expected);
}

TEST_F(DialogBase, ControlColoursFollowTheTransparentStyle)
{
    const DialogTemplate dialogTemplate(L"Colours", kControls);
    TestDialog dialog;
    const UniqueHWnd window(dialog.CreateIndirect(dialogTemplate.Get(), nullptr, 0));
    ASSERT_TRUE(window);
    const WindowDC dc(window.Get());

    // The dialog procedure's own answer: 0 leaves the painting to the dialog manager.
    SetBkMode(dc.Get(), OPAQUE);
    SetWindowLongPtrW(window.Get(), DWLP_MSGRESULT, 5);
    EXPECT_EQ(CDialog::DialogProc(window.Get(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.Get()),
                                  reinterpret_cast<LPARAM>(GetDlgItem(window.Get(), kStaticId))),
              0);
    EXPECT_EQ(MessageResult(window.Get()), 0);
    EXPECT_EQ(GetBkMode(dc.Get()), OPAQUE);

    EXPECT_EQ(CDialog::DialogProc(window.Get(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.Get()),
                                  reinterpret_cast<LPARAM>(GetDlgItem(window.Get(), kTransparentStaticId))),
              reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH)));
    EXPECT_EQ(GetBkMode(dc.Get()), TRANSPARENT);
}

TEST_F(DialogBase, ControlNotificationsGoToTheControlsWrapper)
{
    const DialogTemplate dialogTemplate(L"Notify", kControls);
    TestDialog dialog;
    const UniqueHWnd window(dialog.CreateIndirect(dialogTemplate.Get(), nullptr, 0));
    ASSERT_TRUE(window);
    const HWND button = GetDlgItem(window.Get(), kButtonId);
    const HWND plain = GetDlgItem(window.Get(), kStaticId);
    RecordingControl wrapper(button);

    NMCUSTOMDRAW customDraw = {};
    customDraw.hdr = {button, kButtonId, static_cast<UINT>(NM_CUSTOMDRAW)};
    customDraw.dwDrawStage = CDDS_PREPAINT;
    const struct
    {
        BOOL handled;
        LRESULT result;
        LRESULT expectedAnswer;
    } cases[] = {{TRUE, CDRF_SKIPDEFAULT, TRUE}, {FALSE, CDRF_NOTIFYITEMDRAW, CDRF_NOTIFYITEMDRAW}};
    for (const auto& c : cases)
    {
        wrapper.m_customDrawHandled = c.handled;
        wrapper.m_customDrawResult = c.result;
        EXPECT_EQ(CDialog::DialogProc(window.Get(), WM_NOTIFY, kButtonId, reinterpret_cast<LPARAM>(&customDraw)),
                  c.expectedAnswer);
        EXPECT_EQ(MessageResult(window.Get()), c.result);
    }
    EXPECT_EQ(wrapper.m_customDraws.size(), 2u);

    // A control without a wrapper: nothing handled.
    customDraw.hdr.hwndFrom = plain;
    SetWindowLongPtrW(window.Get(), DWLP_MSGRESULT, 5);
    EXPECT_EQ(CDialog::DialogProc(window.Get(), WM_NOTIFY, kStaticId, reinterpret_cast<LPARAM>(&customDraw)), 0);
    EXPECT_EQ(MessageResult(window.Get()), 0);

    DRAWITEMSTRUCT item = {};
    item.CtlID = kButtonId;
    item.hwndItem = button;
    EXPECT_EQ(CDialog::DialogProc(window.Get(), WM_DRAWITEM, kButtonId, reinterpret_cast<LPARAM>(&item)), TRUE);
    item.hwndItem = plain;
    EXPECT_EQ(CDialog::DialogProc(window.Get(), WM_DRAWITEM, kStaticId, reinterpret_cast<LPARAM>(&item)), 0);
    EXPECT_EQ(wrapper.m_drawnItems, std::vector<UINT>{kButtonId});
    EXPECT_EQ(SendMessageW(window.Get(), WM_GETDEFAULTIMAGE, 0, 0), 0);
}

namespace
{
// A wrapped top-level window that hands out a Direct2D factory of its own.
class FactoryOwner : public CWnd
{
public:
    explicit FactoryOwner(HWND window) : CWnd(window) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_GETD2DFACTORY)
        {
            *reinterpret_cast<void**>(lParam) = &m_asked;
            ++m_asked;
            return 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    int m_asked = 0;
};
} // namespace

TEST_F(DialogBase, Direct2DFactoryComesFromTheParentsWrapper)
{
    const UniqueHWnd parentWindow(CreateWindowExW(0, L"STATIC", L"Parent", WS_POPUP, 0, 0, 50, 50, nullptr,
                                                  nullptr, nullptr, nullptr));
    FactoryOwner parent(parentWindow.Get());
    const DialogTemplate dialogTemplate(L"Child", kControls);
    TestDialog dialog;
    const UniqueHWnd window(dialog.CreateIndirect(dialogTemplate.Get(), parentWindow.Get(), 0));
    ASSERT_TRUE(window);
    void* factory = nullptr;
    EXPECT_EQ(SendMessageW(window.Get(), WM_GETD2DFACTORY, 0, reinterpret_cast<LPARAM>(&factory)), 1);
    EXPECT_EQ(factory, &parent.m_asked);

    // Asked by a control of the dialog, the dialog passes the question on.
    RecordingControl control(GetDlgItem(window.Get(), kButtonId));
    factory = nullptr;
    EXPECT_EQ(SendMessageW(control.m_hWnd, WM_GETD2DFACTORY, 0, reinterpret_cast<LPARAM>(&factory)), 1);
    EXPECT_EQ(factory, &parent.m_asked);
    EXPECT_EQ(parent.m_asked, 2);
}

TEST(OpenDialogs, WaitOnAWorkerThreadReadsTheSetWhileDialogsComeAndGo)
{
    // A poster keeps the worker's queue full, so that its wait offers message
    // after message to the open dialogs while this thread opens and closes them.
    UniqueHandle stop(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::atomic<DWORD> workerId{0};
    std::atomic<bool> ended{false};
    std::thread worker([&] {
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE); // the thread's queue
        workerId = GetCurrentThreadId();
        WaitWithMessageLoop(stop.Get());
        ended = true;
    });
    while (!workerId)
        Sleep(1);
    std::atomic<long> posted{0};
    std::thread poster([&] {
        while (WaitForSingleObject(stop.Get(), 0) == WAIT_TIMEOUT)
        {
            if (PostThreadMessageW(workerId, WM_APP, 0, 0))
                ++posted;
            else
                Sleep(0); // the queue is full
        }
    });

    const DialogTemplate dialogTemplate(L"Round", kControls);
    constexpr int kRounds = 40, kDialogsPerRound = 8;
    for (int round = 0; round < kRounds; ++round)
    {
        std::vector<std::unique_ptr<TestDialog>> dialogs;
        for (int i = 0; i < kDialogsPerRound; ++i)
        {
            dialogs.push_back(std::make_unique<TestDialog>());
            ASSERT_NE(dialogs.back()->CreateIndirect(dialogTemplate.Get(), nullptr, 0), nullptr);
        }
        // Closed in another order than they were opened.
        for (size_t i = 0; i < dialogs.size(); i += 2)
            dialogs[i].reset();
    }
    SetEvent(stop.Get());
    poster.join();
    worker.join();
    EXPECT_TRUE(ended);
    EXPECT_GT(posted.load(), kRounds);
    EXPECT_TRUE(g_openDialogs.Windows().empty());
}

TEST_F(DialogBase, HandlerExceptionsStopAtTheDialogProcedure)
{
    const DialogTemplate dialogTemplate(L"Throwing", kControls);
    TestDialog dialog;
    ASSERT_NE(dialog.CreateIndirect(dialogTemplate.Get(), nullptr, 0), nullptr);
    const HWND window = dialog.m_hWnd;
    dialog.m_answer = [](UINT message, WPARAM, LPARAM, INT_PTR*) -> bool {
        if (message == WM_COMMAND || message == WM_DESTROY || message == WM_NCDESTROY)
            throw std::runtime_error("handler failed");
        return false;
    };
    const size_t mark = LogMark();
    EXPECT_EQ(CDialog::DialogProc(window, WM_COMMAND, IDOK, 0), FALSE);
    // The dialog still leaves the open dialogs and its window when it goes.
    DestroyWindow(window);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(g_openDialogs.Contains(&dialog));
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    EXPECT_EQ(CountLinesContaining(LogLinesSince(mark), L"CDialog::DialogProc: handler failed"), 3u);
}

TEST_F(DialogBase, PropertyHandlerExceptionsAtBindingStopAtTheDialogProcedure)
{
    const DialogTemplate dialogTemplate(L"Bound", kControls);
    TestDialog dialog;
    dialog.m_propertyHandlers.emplace(kPropCWnd, [](CWnd*, const wchar_t*, HANDLE, HANDLE) {
        throw std::runtime_error("property handler failed");
    });
    const size_t mark = LogMark();
    const UniqueHWnd window(dialog.CreateIndirect(dialogTemplate.Get(), nullptr, 0));
    ASSERT_NE(window.Get(), nullptr);
    // The dialog is bound and open all the same.
    EXPECT_EQ(dialog.m_hWnd, window.Get());
    EXPECT_TRUE(g_openDialogs.Contains(&dialog));
    EXPECT_EQ(CountLinesContaining(LogLinesSince(mark), L"CDialog::DialogProc: property handler failed"), 1u);
}
