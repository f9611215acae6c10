#include <iostream>

#include "readcnp.h"

void readCNP::printReport() const
{
    printReport(std::cout);
}

// Every line is ended with std::endl so that each reaches the terminal as
// soon as it is written.
void readCNP::printReport(std::ostream& out) const
{
    out << "CNP: " << cnp << std::endl;
    out << "------------------" << std::endl;
    out << "Sex: " << getSex() << std::endl;
    out << "Data nasterii: " << getBirthDay() << ' ' << getBirthMonth() << ' '
        << getBirthYear() << std::endl;
    out << "Judet: " << getCounty() << std::endl;
    out << "Numar registru: " << getRegistryNumber() << std::endl;
    out << "Cifra control: " << getControlDigit()
        << (isValid() ? " (CNP VALID)" : " (CNP INVALID)") << std::endl;
}
