#pragma once

/** Local fake services for tests and for trying the program without the internet. */
class FakeServices
{
};
