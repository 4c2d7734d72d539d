// usernotice::kindOf of the fixture: NotSaved is missing from the failures.
NoticeKind kindOf(Text::Id textId)
{
    static const Text::Id successes[] = {
        Text::Saved,
        Text::Claimed,
    };
    static const Text::Id failures[] = {
        Text::Named,
    };
}
