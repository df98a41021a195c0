// The timer query: the device's time between BEGIN and END in nanoseconds,
// offered only where the driver's timer measures the work.
#include "device_fixture.h"
#include "platform/gl/gl_software_rasterizer.h"

namespace {

using TimerQueryTest = GlDeviceTest;

constexpr D3DCOLOR Grey = 0xFF808080;

TEST_F(TimerQueryTest, TimesTheDrawsBetweenBeginAndEndOrIsRefusedOnASoftwareRenderer) {
  IDirect3DQuery9* query = nullptr;
  // Either outcome can pass, so the test suits both kinds of driver. The refusal must come with
  // and without an out pointer and leave `query` null; the return then keeps the code below from
  // using it.
  if (!occgl::CurrentGlDriver().timerMeasures) {
    EXPECT_EQ(device_->CreateQuery(D3DQUERYTYPE_TIMEELAPSED, nullptr), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(device_->CreateQuery(D3DQUERYTYPE_TIMEELAPSED, &query), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(query, nullptr);
    EXPECT_NE(FailureText().find("software renderer"), std::string::npos) << FailureText();
    return;
  }
  // With a null out pointer the call only asks whether the type is supported and creates nothing
  // to release.
  ASSERT_EQ(device_->CreateQuery(D3DQUERYTYPE_TIMEELAPSED, nullptr), S_OK);
  ASSERT_EQ(device_->CreateQuery(D3DQUERYTYPE_TIMEELAPSED, &query), S_OK);
  IDirect3DQuery9* other = nullptr;
  ASSERT_EQ(device_->CreateQuery(D3DQUERYTYPE_TIMEELAPSED, &other), S_OK);
  device_->BeginScene();
  ASSERT_EQ(query->Issue(D3DISSUE_BEGIN), S_OK);
  EXPECT_EQ(other->Issue(D3DISSUE_BEGIN), D3DERR_INVALIDCALL);  // one interval at a time
  for (int i = 0; i < 200; ++i) ASSERT_EQ(Draw(ClipFvf, ClipQuad(-1, -1, 1, 1, 0.5f, Grey)), S_OK);
  EXPECT_EQ(query->GetData(nullptr, 0, 0), D3DERR_INVALIDCALL);  // still building
  ASSERT_EQ(query->Issue(D3DISSUE_END), S_OK);
  UINT64 nanoseconds = 0;
  HRESULT result = S_FALSE;
  // S_FALSE means the result is still pending, and the flush submits the queued commands so the
  // wait can end. An error code also leaves the loop and fails the check after it.
  while (result == S_FALSE)
    result = query->GetData(&nanoseconds, sizeof nanoseconds, D3DGETDATA_FLUSH);
  EXPECT_EQ(result, S_OK);
  EXPECT_GT(nanoseconds, 0u);
  // The result takes 8 bytes, so a 4-byte DWORD must be refused.
  DWORD tooSmall = 0;
  EXPECT_EQ(query->GetData(&tooSmall, sizeof tooSmall, 0), D3DERR_INVALIDCALL);
  device_->EndScene();
  other->Release();
  query->Release();
}

}  // namespace
