// Notices of a page of the fixture: every line marked "fault" must be reported, no other.
namespace {

// The kind is fixed to Success here, so whether a call is right depends on the text its caller
// passes in.
void tell(Text::Id t)
{
    Model_MsgHelper::instance()->showNotice(textById(t), NoticeKind::Success);
}

// A caller that leaves out the kind gets Warning, so tellAs(Text::PickOne) warns, while an
// explicit NoticeKind::Error replaces the default.
void tellAs(Text::Id t, NoticeKind kind = NoticeKind::Warning)
{
    Model_MsgHelper::instance()->showNotice(textById(t), kind);
}

}  // namespace

void Page::save(bool ok, const QString &path)
{
    Model_MsgHelper::instance()->showNoticeOf(Text::Saved);
    Model_MsgHelper::instance()->showNotice(textById(Text::NotSaved), NoticeKind::Success);  // fault
    Model_MsgHelper::instance()->showNotice(textById(Text::NotSaved), NoticeKind::Error);
    tell(Text::NotSaved);  // fault
    // The text goes through this lambda into tell, so the Success kind is set two calls away from
    // the place that names the text.
    auto refuse = [this](Text::Id id) {
        m_button->setEnabled(true);
        tell(id);
    };
    refuse(Text::PickOne);  // fault
    tellAs(Text::PickOne);
    tellAs(Text::NotSaved);  // fault
    tellAs(Text::NotSaved, NoticeKind::Error);
    Model_MsgHelper::instance()->showNoticeOf(Text::Unclassified);                    // fault
    Model_MsgHelper::instance()->showTypedMessage(path, 1, true, false, 3000, true);  // fault
    Model_MsgHelper *helper = Model_MsgHelper::instance();
    helper->showTypedMessage(textById(Text::NotSaved), 0, true, false, 3000, true);  // fault
    // Both conditions test the same ok, so text and kind change together: true gives Saved with
    // Success, false gives NotSaved with Error.
    Model_MsgHelper::instance()->showNotice(textById(ok ? Text::Saved : Text::NotSaved),
                                            ok ? NoticeKind::Success : NoticeKind::Error);
    Model_MsgHelper::instance()->showNotice(textById(ok ? Text::Saved : Text::NotSaved),  // fault
                                            ok ? NoticeKind::Error : NoticeKind::Success);
    Model_MsgHelper::instance()->showNotice(path + textById(Text::Named), NoticeKind::Warning);  // fault
    usernotice::showState(textById(Text::NotSaved), true, false);                                // fault
}
