// The texts of the fixture, in the form of the generated header.
enum class Id : int {
    Saved = 1,         // Saved.
    NotSaved = 2,      // The map could not be saved.
    PickOne = 3,       // Select an object first.
    Unclassified = 4,  // Something new happened.
    Named = 5,         // could not be opened: %1
    Claimed = 6,       // The file could not be written.
};
